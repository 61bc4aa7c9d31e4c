/*
 * Moves a flight's ring and label together and finds the label corner that centres it on a
 * pointer.
 */
#include "tag_placement.h"

#include "numeric_text.h"

namespace {

// One axis: the ring's new coordinate and the label edge that follows it.
void PlaceAxis(int16_t &ringCoordinate, int16_t &labelEdge, int target)
{
    const int moved = target - ringCoordinate;
    ringCoordinate = static_cast<int16_t>(target);
    // Otherwise the edge shifts by the ring's move: a ring going from 100 to 120 takes an edge at
    // 110 to 130.
    labelEdge = static_cast<int16_t>(labelEdge == TagNotPlaced ? target : labelEdge + moved);
}

} // namespace

void PlaceRing(FlightRecord &flight, QPoint ring)
{
    PlaceAxis(flight.PlotX, flight.TagLeft, ring.x());
    PlaceAxis(flight.PlotY, flight.TagTop, ring.y());
}

QPoint LabelAtPointer(QPointF pointer, QPoint halfSize)
{
    return {static_cast<int>(RoundHalfEven(pointer.x() - halfSize.x())),
            static_cast<int>(RoundHalfEven(pointer.y() - halfSize.y()))};
}
