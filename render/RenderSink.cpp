/*
 * Pairs SetBusy(true) with SetBusy(false), even when the scope exits early.
 */
#include "RenderSink.h"

BusyScope::BusyScope(RenderSink& sink)
    : mSink(sink)
{
    mSink.SetBusy(true);
}

BusyScope::~BusyScope()
{
    mSink.SetBusy(false);
}
