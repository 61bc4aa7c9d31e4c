#include "form1.h"

// The tracks come with the track message; until then there is nothing to draw.
void Form1::PlotNatTracks()
{
}
