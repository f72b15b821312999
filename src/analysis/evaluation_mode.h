// How the analyses evaluate the phasor filter. The straightforward evaluation forms every
// series over whole segments for every screened unit; the default forms only the positions a
// later step reads, each with the same operations, so both give the same bits. The whole-series
// evaluation is kept as the reference that the tests compare the default with; a build with
// VELKORN_WHOLE_SERIES_EVALUATION makes it the default.
#pragma once

namespace velkorn::analysis {

// The evaluation that analysis contexts made from now on use (a context keeps the choice it
// was made with). A process-wide setting for tests; not part of the library's interface.
void UseWholeSeriesEvaluation(bool wholeSeries);
bool WholeSeriesEvaluation();

}  // namespace velkorn::analysis
