#pragma once

#include <QString>

class ViewController;

// One transition from a screen to another, named by its identifier. The destination is made
// fresh for every segue; the source prepares it in prepareForSegue() before it shows.
struct StoryboardSegue
{
    QString identifier;
    ViewController *source = nullptr;
    ViewController *destination = nullptr;
};
