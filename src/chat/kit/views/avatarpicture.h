#pragma once

#include <QImage>
#include <QString>

class LumoImageView;

// Fills a list row's avatar: the picture at `urlPath` (web addresses only) with `image` shown
// meanwhile; without an address, `image`; with neither, the avatar keeps what it shows (a reused
// row keeps its last picture).
void fillAvatar(LumoImageView *avatar, const QString &urlPath, const QImage &image);
