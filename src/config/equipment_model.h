// Transformers, generators and excitation systems described by the recorder configuration.
// No analysis examines them; they are kept as the recorder describes them. Channel numbers
// are 1-based as written in the file and are not checked against the recording unless a
// field says so. Every entry is cleared before its section is read.
#pragma once

#include <cstdint>

constexpr int kMaxTransformers = 5;
constexpr int kMaxGenerators = 5;
constexpr int kMaxExcitations = 5;
constexpr int kMaxTransformerStatusChannels = 512;
constexpr int kEquipmentTextSize = 256;  // holds any value of the file (at most 255 characters)

// Transformer object types ("OBJECT_TYPE" of a transformer section).
enum TransformerObjectType : int32_t {
    kTransformerMain = 0,
    kTransformerPlant = 1,
    kTransformerExcitation = 2
};

// One current transformer group: the channels of phases A, B, C and the group's number.
struct CtGroup {
    int32_t number = 0;
    int32_t channels[3] = {};
};

// One winding side (H, M or L) of a transformer.
struct TransformerSide {
    char connection[8] = {};  // connection text, upper-cased ("Y", "Y12", "D5" ...)
    double ratedKv = 0.0;
    int32_t ctGroupCount = 0;
    int32_t tvChannels[4] = {};  // voltage channels A, B, C, fourth
    CtGroup ctGroups[3];         // H and M sides use the first two, the L side all three
};

struct TransformerEntry {
    int32_t devId = 0;
    char devName[kEquipmentTextSize] = {};
    int32_t objectType = 0;  // TransformerObjectType
    char objectTypeText[kEquipmentTextSize] = {};
    float capacity = 0.0f;
    int32_t selfCompensation = 0;
    int32_t windingCount = 0;
    TransformerSide high, medium, low;
    CtGroup diffChannels;  // differential current channels ("TA_Idcw_#5")
    int32_t statusChannelCount = 0;
    int32_t statusChannels[kMaxTransformerStatusChannels] = {};
};

// Current channels of a generator branch: phases A, B, C and a number, with the CT ratings
// of the recording's channel of phase A.
struct GeneratorCtChannels {
    int32_t channels[3] = {};
    int32_t number = 0;
    float ctPrimary = 0.0f;
    float ctSecondary = 0.0f;
};

// Generator object types ("OBJECT_TYPE" of a generator section).
enum GeneratorObjectType : int32_t { kSteamTurbine = 0, kWaterTurbine = 1 };

struct GeneratorEntry {
    int32_t devId = 0;
    char devName[kEquipmentTextSize] = {};
    int32_t sysId = 0;
    int32_t trmId = 0;
    char trmName[kEquipmentTextSize] = {};
    int32_t objectType = 0;  // GeneratorObjectType
    char objectTypeText[kEquipmentTextSize] = {};
    float freq = 0.0f;
    float capacity = 0.0f;
    float factor = 0.0f;
    float v1 = 0.0f;
    int32_t branchNum[3] = {};
    int32_t branchCount = 0;
    float rotorI = 0.0f;
    float rotorV2 = 0.0f;
    float x[4] = {};
    char excitationMode[32] = {};
    int32_t tvChannels[4] = {};
    GeneratorCtChannels taChannels;
    GeneratorCtChannels taZ1Channels;
    GeneratorCtChannels taZ2Channels;  // read only for a second branch
    GeneratorCtChannels taZ3Channels;  // read only for a third branch
    int32_t ufeChannels[3] = {};
    int32_t ifeChannel = 0;
    int32_t unChannels[3] = {};
    int32_t taIdoChannel = 0;
};

// Excitation object types ("OBJECT_TYPE" of an excitation section).
enum ExcitationObjectType : int32_t { kExcitationPrimary = 0, kExcitationSlave = 1 };

struct ExcitationEntry {
    int32_t devId = 0;
    char devName[kEquipmentTextSize] = {};
    int32_t sysId = 0;
    int32_t pwrId = 0;  // generator the system belongs to
    char pwrName[kEquipmentTextSize] = {};
    int32_t objectType = 0;  // ExcitationObjectType
    char objectTypeText[kEquipmentTextSize] = {};
    float freq = 0.0f;
    float v1 = 0.0f;
    int32_t tvChannels[4] = {};
    CtGroup taChannels;
    CtGroup taZChannels;
};
