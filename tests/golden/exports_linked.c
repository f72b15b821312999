/* The golden host's exports from the library it is linked to. */
#include "golden_exports.h"

int load_golden_exports(GoldenExports* exports) {
    exports->AnalysisCOMTRADE_XML = &AnalysisCOMTRADE_XML;
    exports->Velkorn_UseIOFlag = &Velkorn_UseIOFlag;
    exports->DoubleSideAna = &DoubleSideAna;
    return 1;
}
