#pragma once
// The bundle identifiers by which the adaptor and the sampler recognise
// particular hosts.

inline constexpr const char* kLogicProBundleIdentifier = "com.apple.logic.pro";
inline constexpr const char* kLogicExpressBundleIdentifier = "com.apple.logic.express";
inline constexpr const char* kGarageBandBundleIdentifier = "com.apple.garageband";
