#pragma once
// Makes the software device draw: its triangle calls go to the rasteriser
// with the device's render target, stage-0 texture (level 0), render,
// stage-0 and sampler-0 states, viewport and vertex format.
//
//     device->SetRasteriser(gpudraw::CreateSoftwareRasteriser());
#include <memory>

#include "platform/gpu/Device.h"

namespace talvenia::gpudraw {

std::unique_ptr<gpu::Rasteriser> CreateSoftwareRasteriser();

}  // namespace talvenia::gpudraw
