#pragma once

// The AAX types and values the bridge uses: results, identifiers, four-character codes, the
// chunk record and the MIDI records. Values the bridge relies on are fixed here; the README
// lists the ones that are our own choice.

#include <cstddef>
#include <cstdint>

namespace platform::aax
{

using AAX_Result = int32_t;
using AAX_CTypeID = uint32_t;
using AAX_CPropertyValue = int32_t;
using AAX_CFieldIndex = int32_t;
using AAX_CParamID = const char*;
using AAX_CTimestamp = uint32_t;

/// A four-character code as a 32-bit value, the first character in the most significant byte.
constexpr AAX_CTypeID AAX_FourCC(const char (&code)[5]) noexcept
{
    return (static_cast<AAX_CTypeID>(static_cast<unsigned char>(code[0])) << 24) |
           (static_cast<AAX_CTypeID>(static_cast<unsigned char>(code[1])) << 16) |
           (static_cast<AAX_CTypeID>(static_cast<unsigned char>(code[2])) << 8) |
           static_cast<AAX_CTypeID>(static_cast<unsigned char>(code[3]));
}

// ---- Results ------------------------------------------------------------------------------
inline constexpr AAX_Result AAX_SUCCESS = 0;
inline constexpr AAX_Result AAX_ERROR_INVALID_PARAMETER_ID = -20001;
inline constexpr AAX_Result AAX_ERROR_NULL_OBJECT = -20004;
inline constexpr AAX_Result AAX_ERROR_INVALID_CHUNK_INDEX = -20006;
inline constexpr AAX_Result AAX_ERROR_INVALID_CHUNK_ID = -20007;
inline constexpr AAX_Result AAX_ERROR_INCORRECT_CHUNK_SIZE = -20008;
// Ours.
inline constexpr AAX_Result AAX_ERROR_UNSUPPORTED_CHUNK_VERSION = -29001; ///< a controls chunk of another encoding
inline constexpr AAX_Result AAX_ERROR_PLUGIN_EXCEPTION = -29002;          ///< a host call ended in an exception
inline constexpr AAX_Result AAX_ERROR_INVALID_ARGUMENT = -29003;          ///< a null or out-of-range argument
inline constexpr AAX_Result AAX_ERROR_MODULE_BUSY = -29004;               ///< objects of the module are still alive

// ---- Properties ---------------------------------------------------------------------------
enum AAX_EProperty : int32_t
{
    AAX_eProperty_ManufacturerID = 11,
    AAX_eProperty_ProductID = 12,
    AAX_eProperty_PlugInID_Native = 13,
    AAX_eProperty_InputStemFormat = 51,
    AAX_eProperty_OutputStemFormat = 52,
    // Properties the description sets by number (names ours).
    AAX_eProperty_58 = 58,
    AAX_eProperty_60 = 60,
    AAX_eProperty_116 = 116,
    AAX_eProperty_151 = 151,
};

inline constexpr AAX_CPropertyValue AAX_eStemFormat_Stereo = 0x10002;
inline constexpr uint32_t AAX_ePlugInCategory_SWGenerators = 0x800;

// ---- Factory procedures -------------------------------------------------------------------
enum AAX_EProcPtrID : int32_t
{
    AAX_eProcPtrID_Create_EffectParameters = 0,
    AAX_eProcPtrID_Create_EffectGUI = 1,
};

// ---- Context fields -----------------------------------------------------------------------
enum AAX_EMIDINodeType : int32_t
{
    AAX_eMIDINodeType_LocalInput = 0,
    AAX_eMIDINodeType_LocalOutput = 1,
    AAX_eMIDINodeType_Transport = 3,
};

enum AAX_EDataInPortType : int32_t
{
    AAX_eDataInPortType_Unbuffered = 1,
};

/// Options of a private-data field (only the default is used).
enum AAX_EPrivateDataOptions : int32_t
{
    AAX_ePrivateDataOptions_DefaultOptions = 0,
};

/// The most fields a component may declare (ours).
inline constexpr int32_t kMaxContextFields = 64;

// ---- Notifications ------------------------------------------------------------------------
inline constexpr AAX_CTypeID AAX_eNotificationEvent_EnteringOfflineMode = AAX_FourCC("AXof");
inline constexpr AAX_CTypeID AAX_eNotificationEvent_ExitingOfflineMode = AAX_FourCC("AXox");

// ---- Parameter updates --------------------------------------------------------------------
/// Where a value reported to UpdateParameterNormalizedValue comes from (values ours).
enum AAX_EUpdateSource : int32_t
{
    AAX_eUpdateSource_Unspecified = 0,
    AAX_eUpdateSource_Automation = 1, ///< the host's automation or a set-value request it answers
    AAX_eUpdateSource_Chunk = 2,      ///< a restored controls chunk
};

/// Parameter kinds (the discrete one is 0; the continuous one ours).
enum AAX_EParameterType : int32_t
{
    AAX_eParameterType_Discrete = 0,
    AAX_eParameterType_Continuous = 1,
};

// ---- View container -----------------------------------------------------------------------
/// What the view container's native pointer is. On Linux type 3 carries an X11 window id.
enum AAX_EViewContainer_Type : int32_t
{
    AAX_eViewContainer_Type_NULL = 0,
    AAX_eViewContainer_Type_NSView = 1,
    AAX_eViewContainer_Type_HIView = 2,
    AAX_eViewContainer_Type_HWND = 3,
};

struct AAX_Point
{
    float vert = 0.0f;
    float horz = 0.0f;
};

// ---- Chunks -------------------------------------------------------------------------------
inline constexpr AAX_CTypeID AAX_ControlsChunkID = AAX_FourCC("elck");
inline constexpr const char* AAX_ControlsChunkName = "Complete Controls State";
/// The controls chunk's encoding (ours, see the README).
inline constexpr int32_t AAX_ControlsChunkVersion = 1;

/// A state chunk: a 56-byte header, then the data. fSize counts the header and the data.
struct AAX_SPlugInChunk
{
    int32_t fSize = 0;
    int32_t fVersion = 0;
    AAX_CTypeID fManID = 0;
    AAX_CTypeID fProdID = 0;
    AAX_CTypeID fPlugID = 0;
    AAX_CTypeID fChunkID = 0;
    unsigned char fName[32] = {};
    char fData[1] = {};
};

inline constexpr int32_t AAX_ChunkHeaderSize = 56;

static_assert(offsetof(AAX_SPlugInChunk, fSize) == 0);
static_assert(offsetof(AAX_SPlugInChunk, fVersion) == 4);
static_assert(offsetof(AAX_SPlugInChunk, fManID) == 8);
static_assert(offsetof(AAX_SPlugInChunk, fProdID) == 12);
static_assert(offsetof(AAX_SPlugInChunk, fPlugID) == 16);
static_assert(offsetof(AAX_SPlugInChunk, fChunkID) == 20);
static_assert(offsetof(AAX_SPlugInChunk, fName) == 24);
static_assert(offsetof(AAX_SPlugInChunk, fData) == AAX_ChunkHeaderSize);

// ---- MIDI ---------------------------------------------------------------------------------
struct AAX_CMidiPacket
{
    AAX_CTimestamp mTimestamp = 0; ///< frames from the start of the block
    uint32_t mLength = 0;          ///< bytes used of mData
    unsigned char mData[4] = {};
    bool mIsImmediate = false;
};

struct AAX_CMidiStream
{
    uint32_t mBufferSize = 0; ///< packets in mBuffer
    AAX_CMidiPacket* mBuffer = nullptr;
};

} // namespace platform::aax
