#pragma once

/** Scope guard that flushes denormals (DAZ and FTZ) on the calling thread and restores the
    thread's whole MXCSR at scope end. Writes nothing when both flags were already set, so
    nesting costs one register read. Needs the vector holder to be filled.
*/
class vQNT_dazftzSentry
{
public:
    vQNT_dazftzSentry();
    ~vQNT_dazftzSentry();

    vQNT_dazftzSentry (const vQNT_dazftzSentry&) = delete;
    vQNT_dazftzSentry& operator= (const vQNT_dazftzSentry&) = delete;

private:
    long oldCSR;
    long newCSR;
};
