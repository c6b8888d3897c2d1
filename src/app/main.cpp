// Entry point of vantrel-preview: the command line decides between the form, its preview and file outputs.
#include "app/cli.h"
#include <vantrel/platform/qt/heap_tuning.h>

#include <csignal>

int main(int argc, char** argv) {
    // A file-size limit (ulimit -f) then fails the write with "File too large", which the outputs report
    // and clean up after, instead of killing the program with its temporary files left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    vantrel::KeepFreedHeapForReuse();
    return vantrel::RunCommandLine(argc, argv);
}
