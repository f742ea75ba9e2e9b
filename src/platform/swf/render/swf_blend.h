#pragma once
// Blend modes and filters work on pictures: an object that has either is drawn
// into a layer of its own (a transparent image covering the painter's device,
// in the same coordinates) and the layer is then laid over what is beneath.

#include <QImage>

#include "swf_types.h"

class QPainter;

namespace quellwin::swf {

// A transparent layer the size of the painter's device; null when the device
// is not an image (the caller then draws without the effect).
QImage NewLayer(const QPainter& painter);

// Lays `layer` over the painter's device. Alpha and Erase act on what is
// beneath (keep or cut out where the layer covers), so they are meant for a
// painter that itself draws into a layer.
void ComposeLayer(QPainter& painter, const QImage& layer, BlendMode mode);

}  // namespace quellwin::swf
