#pragma once
// The kernel paths as the parameters of a test suite that runs on each:
// INSTANTIATE_TEST_SUITE_P(AllPaths, Suite, kAllKernelPaths, kernelPathName).

#include <gtest/gtest.h>

#include <string>

#include "engine/samplervoices/kernelpath.h"

inline const auto kAllKernelPaths = testing::Values(KernelPath::scalar, KernelPath::sse2, KernelPath::avx2);

inline std::string kernelPathName(const testing::TestParamInfo<KernelPath>& info)
{
    return info.param == KernelPath::scalar ? "Scalar" : info.param == KernelPath::sse2 ? "Sse2" : "Avx2";
}
