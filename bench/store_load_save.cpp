// Loading and saving the settings store (a REGEDIT4 file) with many values:
// one key of N values, as a long history of the Open File dialog makes it,
// for N up to 100,000. Each figure is the best of a few rounds; the times
// per value show whether the cost grows in proportion to the file; the
// memory is what the loaded store holds on the heap.

#include "platform/win32/Registry.h"
#include "platform/win32/RegistryFile.h"
#include "platform/win32/RegistryHive.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <malloc.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double BestSeconds(int rounds, const std::function<void()>& work) {
    double best = 1e30;
    for (int round = 0; round < rounds; ++round) {
        const auto start = Clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

// A store with `count` history entries, each a name and its folder.
std::shared_ptr<win32::RegistryHive> History(int count) {
    auto hive = std::make_shared<win32::RegistryHive>();
    auto key = hive->Root(HKEY_CURRENT_USER)
                   ->AddSubKey("Software")
                   ->AddSubKey("Delphi")
                   ->AddSubKey("4.0")
                   ->AddSubKey("Pathlark Expert")
                   ->AddSubKey("OpenHistory");
    for (int i = 0; i < count; ++i) {
        const std::string folder = "Z:\\home\\user\\projects\\unit" + std::to_string(i % 97) + "\\";
        std::vector<Byte> data(folder.begin(), folder.end());
        data.push_back(0);
        key->SetValue("UnitName" + std::to_string(i), REG_SZ, std::move(data));
    }
    return hive;
}

// The bytes in use on the heap.
std::size_t HeapInUse() {
    return mallinfo2().uordblks;
}

} // namespace

int main() {
    const char* tmp = std::getenv("TMPDIR");
    std::string folder =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/pathlark-bench-store-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string path = folder + "/registry.reg";

    std::printf("%9s %9s %10s %10s %10s %10s %12s %10s %9s\n", "values", "file KB", "parse ms",
                "format ms", "load ms", "save ms", "session ms", "us/value", "heap MB");
    for (const int count : {10000, 20000, 40000, 80000, 100000}) {
        const auto hive = History(count);
        win32::SaveRegistryFile(*hive, path);
        const std::string text = win32::FormatRegistryText(*hive);

        const double parse = BestSeconds(3, [&] { win32::ParseRegistryText(text, path); });
        const double format = BestSeconds(3, [&] { win32::FormatRegistryText(*hive); });
        const double load = BestSeconds(3, [&] { win32::LoadRegistryFile(path); });
        const double save = BestSeconds(3, [&] { win32::SaveRegistryFile(*hive, path); });
        const std::size_t heapBefore = HeapInUse();
        const auto loaded = win32::LoadRegistryFile(path);
        const double heap = static_cast<double>(HeapInUse() - heapBefore) / (1024.0 * 1024.0);
        // A whole writing run: lock, load, change one value, save, unlock.
        const double session = BestSeconds(3, [&] {
            win32::RegistryFileSession store(path);
            store.Hive()
                ->Find(HKEY_CURRENT_USER, "Software\\Delphi\\4.0\\Pathlark Expert\\OpenHistory")
                ->SetValue("UnitName0", REG_SZ, {'Z', ':', '\\', 0});
            store.Save();
        });
        std::printf("%9d %9zu %10.1f %10.1f %10.1f %10.1f %12.1f %10.2f %9.1f\n", count,
                    text.size() / 1024, parse * 1e3, format * 1e3, load * 1e3, save * 1e3,
                    session * 1e3, session * 1e6 / count, heap);
    }

    // Deleting every value and writing them again, as a list is saved.
    const auto hive = History(100000);
    auto key = hive->Find(HKEY_CURRENT_USER, "Software\\Delphi\\4.0\\Pathlark Expert\\OpenHistory");
    std::vector<std::string> names;
    for (const auto& value : key->Values()) {
        names.push_back(value.Name);
    }
    const double rewrite = BestSeconds(1, [&] {
        for (const std::string& name : names) {
            key->DeleteValue(name);
        }
        for (const std::string& name : names) {
            key->SetValue(name, REG_DWORD, {1, 0, 0, 0});
        }
        key->Values();
    });
    std::printf("\ndelete and write again 100000 values of one key: %.1f ms\n", rewrite * 1e3);

    std::filesystem::remove_all(folder);
    return 0;
}
