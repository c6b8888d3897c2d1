// Entry point of vantrel-preview: the command line decides between the form, its preview and file outputs.
#include "app/cli.h"

int main(int argc, char** argv) {
    return vantrel::RunCommandLine(argc, argv);
}
