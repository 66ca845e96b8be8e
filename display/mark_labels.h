// Where the labels of a section figure's marks go. Each label sits beside its own mark,
// nearer it by a line at least than any other mark, clear of every other mark (its sight
// and its range bar) and of the labels placed before it, inside the plot. Where no place
// beside the mark is free, the nearest free one further off is taken and a leader line
// drawn from the mark's ring to it, itself clear of the other marks and labels. No Qt:
// the figure's painter measures the texts, this only lays them out, in its units (y down).
#pragma once

#include <vector>

namespace quilmar {

struct LabelBox {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;

  double Width() const { return right - left; }
  double Height() const { return bottom - top; }
  bool Intersects(const LabelBox& other) const {
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
  }
  bool Contains(const LabelBox& other) const {
    return other.left >= left && other.right <= right && other.top >= top &&
           other.bottom <= bottom;
  }
  LabelBox Grown(double by) const { return {left - by, top - by, right + by, bottom + by}; }
};

// The sizes a figure's marks are drawn at, from its font.
struct MarkSizes {
  double radius = 0;  // of the sight's ring; its cross reaches 1.6 radii from the centre
  double line = 0;    // the height of a line of text
  double ascent = 0;  // of the font, for placing a label's baseline
};

struct MarkToLabel {
  double x = 0;  // the mark's centre
  double y = 0;
  // Its range bar runs from barTop to barBottom through the centre when barBottom > barTop.
  double barTop = 0;
  double barBottom = 0;
  double labelWidth = 0;  // 0: the mark has no label
};

struct LabelPlace {
  bool labelled = false;  // false for a mark without a label
  LabelBox box;           // the text's box: its baseline lies `ascent` below the top
  bool leader = false;    // the label is not beside its mark: a line ties them
  double leaderFromX = 0;  // on the mark's ring
  double leaderFromY = 0;
  double leaderToX = 0;    // on the label's box
  double leaderToY = 0;
};

// What a mark covers on the plot: its sight (ring and cross, with their white halo) and
// its range bar with its caps.
std::vector<LabelBox> MarkFootprint(const MarkToLabel& mark, const MarkSizes& sizes);

// One place per mark, in the marks' order; earlier marks choose first. Where nothing is
// free anywhere, the place that covers least of the others, moved inside the plot.
std::vector<LabelPlace> PlaceMarkLabels(const std::vector<MarkToLabel>& marks,
                                        const MarkSizes& sizes, const LabelBox& plot);

}  // namespace quilmar
