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

struct AmrFunctions
{
    ZT_AMR_FUNCTIONS(ZT_RUNTIME_FUNCTION_POINTER)
};

// The codec is opened when the first voice message is converted, not at start-up.
namespace AmrLibrary {

// Opens the library and resolves every function, once for the process (any thread); false,
// with the reason in `error`, when it cannot be used.
bool load(QString *error = nullptr);

} // namespace AmrLibrary

// The resolved functions; call only after AmrLibrary::load() answered true.
const AmrFunctions &amrCodec();
