#pragma once

/** Fills a Kaiser window of n points with shape parameter beta (values I0 (beta ...) / I0 (beta)).

    Without half: the symmetric window, 1 at its centre (an odd n) and 1 / I0 (beta) at both ends.
    With half: the falling half of a window of 2n - 1 points, window[0] = 1 down to
    window[n - 1] = 1 / I0 (beta). n = 0 writes nothing; n = 1 writes the single value 1. Pure; any thread.
*/
void makeKaiserWindow (double* window, unsigned n, bool half, double beta);
