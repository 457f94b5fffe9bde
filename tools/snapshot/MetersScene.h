#pragma once

#include "tools/snapshot/SnapshotScenes.h"

namespace corvane::snapshot
{
/** The product display in both themes after six seconds of a generated signal. Message thread. */
std::unique_ptr<SceneComponent> buildMeters (const SceneOptions& options);
} // namespace corvane::snapshot
