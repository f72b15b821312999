// Transformers, generators and excitation systems described by the recorder configuration.
#pragma once

#include <cstdint>

constexpr int kMaxTransformers = 5;
constexpr int kMaxGenerators = 5;
constexpr int kMaxExcitations = 5;

struct TransformerEntry {};
struct GeneratorEntry {};
struct ExcitationEntry {};
