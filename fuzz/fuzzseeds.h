#pragma once
// What the seed writer's sources share (orv_fuzz_seeds): writing one seed
// into a target's corpus folder and the selector byte a target reads first.

#include <string>

// Writes bytes as the seed name of target (its corpus sub-folder).
void writeSeed(const std::string& target, const std::string& name, const std::string& bytes);
// The selector byte that picks a target's way of reading.
std::string seedSelector(unsigned choice);

// The seeds of the browser's, the piano pages', the messenger's and the key
// commands' binary readers (fuzzseedsnewer.cpp).
void newerReaderSeeds();
