#pragma once

/** One complex value in interleaved form: real part first. */
template <typename T> struct QNTComplex
{
    T re;
    T im;
};

/** A complex array in split form: two arrays it does not own, real parts and imaginary parts. */
template <typename T> struct QNTSplitComplex
{
    T* realp;
    T* imagp;
};
