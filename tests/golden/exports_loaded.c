/* The golden host's exports found in Velkorn.dll at run time, as a Windows caller finds them:
 * LoadLibraryA (the folder of the program first) and GetProcAddress by the undecorated names. */
#include <stdio.h>
#include <windows.h>

#include "golden_exports.h"

static FARPROC find(HMODULE library, const char* name) {
    FARPROC p = GetProcAddress(library, name);
    if (!p) fprintf(stderr, "Velkorn.dll does not export %s\n", name);
    return p;
}

int load_golden_exports(GoldenExports* exports) {
    HMODULE library = LoadLibraryA("Velkorn.dll");
    FARPROC analyse, useIOFlag, locate;
    if (!library) {
        fprintf(stderr, "Velkorn.dll cannot be loaded (error %lu)\n", (unsigned long)GetLastError());
        return 0;
    }
    analyse = find(library, "AnalysisCOMTRADE_XML");
    useIOFlag = find(library, "Velkorn_UseIOFlag");
    locate = find(library, "DoubleSideAna");
    if (!analyse || !useIOFlag || !locate) return 0;
    /* The library stays loaded until the process ends. */
    exports->AnalysisCOMTRADE_XML = (AnalysisComtradeXmlFn)(void (*)(void))analyse;
    exports->Velkorn_UseIOFlag = (UseIOFlagFn)(void (*)(void))useIOFlag;
    exports->DoubleSideAna = (DoubleSideAnaFn)(void (*)(void))locate;
    return 1;
}
