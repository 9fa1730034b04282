// Linked into every unit test binary of the browser build. The tests name their temporary folders
// after the process id so that test binaries running at once keep apart; emscripten's getpid()
// answers 42 in every process, so it is replaced here by the id of the node process running the
// test.

#include <emscripten/emscripten.h>
#include <sys/types.h>

extern "C" pid_t getpid(void) {
    return static_cast<pid_t>(EM_ASM_INT({ return process.pid; }));
}
