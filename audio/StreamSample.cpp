/*
 * Fixes the base's other settings, so that only the length varies.
 */
#include "audio/StreamSample.h"

StreamSample::StreamSample(int length)
    : AudioSample(length, 2, Loop, 0)
{
}
