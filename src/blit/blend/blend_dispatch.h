#pragma once

#include "surface/blit_records.h"

// The sub-dispatchers of the blend kinds without a colour key (10, 14 and
// 16): CSurfaceInfo::GeneralBlt hands them these kinds without locking
// anything. Each locks the destination and then the source, runs the loop
// of the pair and unlocks the source and then the destination. Results: 0
// done (also when nothing was visible), 1 a lock failed, 2 a pair without a
// loop; kinds 14 and 16 answer 0 without drawing for two equal codes that
// are not pixel formats.
namespace tobikumoGameSDK3rd {

class CSurfaceInfo;

BltResult DispatchBltBlendAlpha(CSurfaceInfo* src, CSurfaceInfo* dst, const BltPlacement* placement);
// XRGB8888 onto itself takes the vector routine when the processor reports
// MMX (CCpuFeatures), the table loop otherwise.
BltResult DispatchBltBlendRate(CSurfaceInfo* src, CSurfaceInfo* dst, const BltPlacement* placement, RateParam rate);
BltResult DispatchBltBlendTwoRates(CSurfaceInfo* src, CSurfaceInfo* dst, const BltPlacement* placement,
                                   TwoRateParam rates);

}  // namespace tobikumoGameSDK3rd
