#pragma once

#include "platform/core/runtimelibrary.h"

#include <opencore-amrnb/interf_dec.h>
#include <opencore-amrnb/interf_enc.h>

// The opencore-amrnb functions the voice converter calls, listed once; the table below holds one
// pointer per name, typed by the codec's own declaration.
#define ZT_AMR_FUNCTIONS(X)                                                                        \
    X(Decoder_Interface_init)                                                                      \
    X(Decoder_Interface_exit)                                                                      \
    X(Decoder_Interface_Decode)                                                                    \
    X(Encoder_Interface_init)                                                                      \
    X(Encoder_Interface_exit)                                                                      \
    X(Encoder_Interface_Encode)

// The voice codec is opened when the first voice message is converted, not at start-up.
struct Amr
{
    ZT_RUNTIME_FUNCTIONS(ZT_AMR_FUNCTIONS)
    static constexpr char kName[] = "opencore-amrnb";
    static constexpr int kVersion = 0;
    static void initialise(const Functions &) { }
};
using AmrLibrary = RuntimeFunctions<Amr>;

// The resolved functions; call only after AmrLibrary::load() answered true.
inline const Amr::Functions &amrCodec()
{
    return AmrLibrary::functions();
}
