// The stores ours is raced against, by the names the output gives them.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string_view>

#include "bench/runner.h"

namespace vx::bench {

inline constexpr std::array<std::string_view, 4> kStorePeers = {"sqlite", "sqlite-wal", "lmdb", "leveldb"};
// Not a store: appending and syncing, the floor under every durable add.
inline constexpr std::string_view kLimitPeer = "limit";

std::unique_ptr<Runner> makeStoreRunner(std::string_view name, const std::filesystem::path& directory);

}  // namespace vx::bench
