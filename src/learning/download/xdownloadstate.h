#pragma once

// State of one video URL, read from what lies on disk and what this run is transferring.
enum XDownloadState : unsigned {
    XDownloadStateNone = 0, // no file
    XDownloadStatePaused = 1, // a file, no transfer of this run, a progress entry
    XDownloadStateDownloading = 2, // a file and a registered transfer
    XDownloadStateFinished = 3, // a file, no transfer, no progress entry
};
