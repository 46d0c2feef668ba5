/* Preloaded into a program to time its start-up: at the first presented
 * frame it writes the milliseconds since VANTREL_PROBE_T0 (nanoseconds of
 * CLOCK_REALTIME, taken by the script just before it started the program)
 * to the file VANTREL_PROBE_OUT, and ends the process when VANTREL_PROBE_EXIT
 * is set. The same probe serves the game and the bare program alike. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

void SDL_GL_SwapBuffers(void)
{
    static void (*realSwap)(void);
    static int presented;
    if (!realSwap)
        realSwap = (void (*)(void))dlsym(RTLD_NEXT, "SDL_GL_SwapBuffers");
    realSwap();
    if (presented++)
        return;

    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const char* t0 = getenv("VANTREL_PROBE_T0");
    const char* out = getenv("VANTREL_PROBE_OUT");
    if (t0 && out) {
        long long elapsedNs = (long long)now.tv_sec * 1000000000LL + now.tv_nsec - atoll(t0);
        FILE* f = fopen(out, "w");
        if (f) {
            fprintf(f, "%.1f\n", elapsedNs / 1e6);
            fclose(f);
        }
    }
    if (getenv("VANTREL_PROBE_EXIT"))
        _exit(0);
}
