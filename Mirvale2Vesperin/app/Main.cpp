// The phone: Mirvale2Vesperin [/HIDE] [/TALK <address> | mirvale:<address>]
#include "Mirvale2Vesperin/app/Mirvale2VesperinApp.h"
#include "platform/Heap.h"
#include "platform/desktop/WindowSystem.h"

int main(int argc, char** argv) {
    using namespace mirvale;
    const CCommandLineInfoEx commandLine(std::span(argv, argc).subspan(1));
    // Qt gets none of the arguments. They may come from a web link, and Qt has options that load code.
    int nameOnly = 1;
    UseOneHeap();
    PreferX11();
    return CMirvale2VesperinApp(nameOnly, argv).InitInstance(commandLine);
}
