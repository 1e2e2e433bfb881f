#pragma once

// The program's icon in its several sizes, as pixels made by the build from
// core/artwork/icon-*.png: premultiplied ARGB 32-bit values, row by row.
struct IconPixels {
    int size;                     // width and height
    const unsigned int* pixels;   // size * size values
};

extern const IconPixels kIconPixels[];
extern const int kIconPixelsCount;
