#pragma once

#include <QString>

namespace gallery {

/**
 * Compares the PNG pictures of folder @p a with their namesakes in folder @p b,
 * pixel for pixel, and prints one line per picture. Returns how many differ
 * (missing, other size or other pixels).
 */
int CompareScreenshots(const QString& a, const QString& b);

} // namespace gallery
