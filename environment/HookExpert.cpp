#include "environment/HookExpert.h"

TzvTestHookExpert* HookExpert = nullptr;

TzvTestHookExpert::TzvTestHookExpert() = default;

TzvTestHookExpert::~TzvTestHookExpert() {
    if (HookExpert == this) {
        HookExpert = nullptr;
    }
}

TzvTestHookExpert* TzvTestHookExpert::GetNewInstance() {
    HookExpert = new TzvTestHookExpert();
    return HookExpert;
}

String TzvTestHookExpert::GetName() {
    return "zv_TestHookExpert";
}

String TzvTestHookExpert::GetAuthor() {
    return "Vennick";
}

String TzvTestHookExpert::GetComment() {
    return String();
}

String TzvTestHookExpert::GetPage() {
    return String();
}

HICON TzvTestHookExpert::GetGlyph() {
    return nullptr;
}

TExpertStyle TzvTestHookExpert::GetStyle() {
    return esAddIn;
}

TExpertState TzvTestHookExpert::GetState() {
    return esEnabled;
}

String TzvTestHookExpert::GetIDString() {
    return "Vennick.zv_TestHookExpert";
}

String TzvTestHookExpert::GetMenuText() {
    return String();
}

void TzvTestHookExpert::Execute() {}
