#pragma once
// The project's namespaces. lib/base declares straight into talvenia, each
// platform area into talvenia::<area> (os, gpu, input, ...), and every other
// layer into one of its own. A layer sees the layers below it through the
// using-directives here, so its code names their parts without
// qualification, while a lower layer cannot see a higher one; the platform
// and lib/base are reached from every layer as os::, gpu::, ... and directly.
namespace talvenia {

namespace lib {}

namespace engine {
using namespace lib;
}  // namespace engine

namespace game {
using namespace engine;
}  // namespace game

namespace app {
using namespace game;
}  // namespace app

}  // namespace talvenia
