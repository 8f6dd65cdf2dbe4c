#pragma once

// Posted (object nil) when the editor has created a topic; a board list reloads its first page.
inline constexpr char kNewFeedDidPost[] = "kNewFeedDidPost";
