// Entry point of vantrel-preview: the command line decides between the form, its preview and file outputs.
#include "app/cli.h"
#include "platform/qt/heap_tuning.h"

int main(int argc, char** argv) {
    vantrel::KeepFreedHeapForReuse();
    return vantrel::RunCommandLine(argc, argv);
}
