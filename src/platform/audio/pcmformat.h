#pragma once

// A plain value, shared with the media module (see media/mediamodule.h).

// Linear PCM as WAV files hold it: 8-bit unsigned or 16-bit signed little-endian samples.
struct PcmFormat
{
    int sampleRate = 0;
    int channelCount = 0;
    int bytesPerSample = 2; // 1 or 2

    int bytesPerFrame() const { return channelCount * bytesPerSample; }
    bool isValid() const
    {
        return sampleRate > 0 && channelCount > 0 && (bytesPerSample == 1 || bytesPerSample == 2);
    }
    friend bool operator==(const PcmFormat &, const PcmFormat &) = default;
};
