// `pathlark menu`: the items of the IDE's Tools menu in menu order, one a
// line: name, caption, shortcut text (empty for none), visible or hidden,
// enabled or disabled, separated by tabs.

#include "cli/Command.h"
#include "cli/Session.h"
#include "platform/ide/AppBuilder.h"
#include "platform/vcl/Menus.h"

#include <ostream>

namespace cli {
namespace {

const CommandRegistration menu(Command{
    .Name = "menu",
    .Summary = "list the items of the IDE's Tools menu",
    .Run =
        [](Session& session, const std::vector<String>& /*arguments*/, std::ostream& out) {
            TMenuItem* tools = session.Ide().MainForm()->ToolsMenu();
            for (int index = 0; tools != nullptr && index < tools->Count(); ++index) {
                TMenuItem* item = tools->Items(index);
                out << item->Name() << '\t' << item->Caption() << '\t'
                    << ShortCutToText(item->ShortCut()) << '\t'
                    << (item->Visible() ? "visible" : "hidden") << '\t'
                    << (item->Enabled() ? "enabled" : "disabled") << '\n';
            }
            return ExitSuccess;
        },
    .Details = "One item a line, in menu order: its name, caption, shortcut (empty for none), "
               "visible or hidden, enabled or disabled, separated by tabs.",
    .ReadsOnly = &AlwaysReadsOnly,
});

} // namespace
} // namespace cli
