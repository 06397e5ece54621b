/*
 * Turns arbitrary bytes into an SMapScene and has no failure result. DecodeMapScene first limits
 * both counts to the bytes present, then moves one cursor through points, nodes and names, so the
 * three loops must keep that order. Field values are passed on unchecked: neighbour indices, link
 * ends and path counts may be out of range for whoever takes the scene.
 */
#pragma once
// A map scene's points and nodes in their stored layout
// (tests/fixtures/SlgMapBuilder.h): two counts, the 592-byte points, the
// 112-byte nodes, then the points' names. Counts beyond the input are cut.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "game/world/model/ScenePoints.h"

namespace talvenia::game::slg::fuzzinput {

// Copies instead of casting because the address may be unaligned. T must be trivially copyable,
// and the caller must ensure that sizeof(T) bytes can be read.
template <class T>
T GetField(const std::uint8_t* at) {
    T v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

inline SMapScene DecodeMapScene(const std::uint8_t* data, std::size_t size) {
    SMapScene scene;
    scene.name = "fuzz";
    // Too short for the two counts, so the scene stays without points or nodes.
    if (size < 8) {
        return scene;
    }
    std::size_t rest = size - 8;
    // Points claim space first and nodes share what is left. An input of 1000 bytes has 992 after
    // the counts: at most one point, then at most three nodes in the remaining 400, leaving 64
    // bytes for names.
    const std::size_t points = std::min<std::size_t>(GetField<std::uint32_t>(data), rest / 592);
    rest -= points * 592;
    const std::size_t nodes = std::min<std::size_t>(GetField<std::uint32_t>(data + 4), rest / 112);
    const std::uint8_t* at = data + 8;
    for (std::size_t i = 0; i < points; ++i, at += 592) {
        SScenePoint p;
        p.nameLength = GetField<std::uint32_t>(at);
        p.pointNumber = GetField<std::uint16_t>(at + 8);
        p.kindOwner = GetField<std::uint32_t>(at + 12);
        p.valueC = GetField<std::uint16_t>(at + 16);
        p.valueDE = GetField<std::uint32_t>(at + 20);
        p.capacity = GetField<std::int32_t>(at + 24);
        p.valueV = GetField<std::int32_t>(at + 28);
        p.ip = GetField<std::int32_t>(at + 32);
        p.artifactSlots = GetField<std::uint16_t>(at + 36);
        std::memcpy(p.pairs, at + 38, sizeof p.pairs);
        std::memcpy(p.values, at + 72, sizeof p.values);
        std::memcpy(p.neighbourIndex, at + 104, sizeof p.neighbourIndex);
        std::memcpy(p.blocks, at + 252, sizeof p.blocks);
        std::memcpy(p.position, at + 580, sizeof p.position);
        scene.points.push_back(p);
    }
    for (std::size_t i = 0; i < nodes; ++i, at += 112) {
        SSceneNode n;
        n.linkFlags = GetField<std::int32_t>(at);
        n.endA = GetField<std::int32_t>(at + 4);
        n.endB = GetField<std::int32_t>(at + 8);
        n.pathCount = GetField<std::int32_t>(at + 12);
        std::memcpy(n.path, at + 16, sizeof n.path);
        scene.nodes.push_back(n);
    }
    const std::uint8_t* end = data + size;
    for (SScenePoint& p : scene.points) {
        // Names lie end to end without separators. One that asks for more than remains takes the
        // rest and leaves later names empty, while nameLength keeps its stored value and can
        // exceed the name's real length.
        const std::size_t n =
            std::min<std::size_t>(p.nameLength, static_cast<std::size_t>(end - at));
        p.name.assign(reinterpret_cast<const char*>(at), n);
        at += n;
    }
    return scene;
}

}  // namespace talvenia::game::slg::fuzzinput
