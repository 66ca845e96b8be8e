// The amplitudes and linear background that best fit a profile for given places of the
// bodies, and the residuals they leave: the linear part of the fit of picks/body_fit.h.
//
// Moving one body changes only its own column of the design, so a derivative step reuses
// the other columns and every normal-matrix entry that does not involve that body, kept
// from the last places accepted. Each entry is summed over the points in the same order
// whichever way it is reached, so the results are the same bits either way.
#pragma once

#include <cstddef>
#include <vector>

#include "picks/body_fit.h"

namespace quilmar {

// Solves a x = b for a small dense a (row-major, n x n) by Gaussian elimination with
// partial pivoting; false when a is singular. Overwrites a and b; x in b.
bool SolveDense(std::vector<double>& a, std::vector<double>& b, std::size_t n);

// sums[k] = sum over i < count of a[i] others[k][i], each summed in the order of i.
void SumsOfProducts(const double* a, const double* const* others, std::size_t n,
                    std::size_t count, double* sums);

class BodyFitProjection {
 public:
  BodyFitProjection(const FitSamples& samples, const std::vector<BodyStart>& starts);

  std::size_t Count() const { return count_; }
  std::size_t Columns() const { return columns_; }

  // The residuals (one per point) of the places p (x0, z per body), every column made
  // anew; false when the amplitudes cannot be solved.
  bool Evaluate(const std::vector<double>& p, std::vector<double>& residual);
  // The places last given to Evaluate become those the moves start from.
  void Accept();
  // The residuals of the accepted places with body b moved to (distance, depth).
  bool EvaluateMoved(std::size_t b, double distance, double depth,
                     std::vector<double>& residual);
  // The amplitudes (bodies, then the background) of the accepted places.
  const std::vector<double>& AcceptedAmplitudes() const { return accepted_.amplitudes; }

 private:
  // The design (column-major, one column of points per body, then the background's two or
  // three),
  // its normal matrix and right-hand side unsolved, and the amplitudes they give.
  struct State {
    std::vector<double> design;
    std::vector<double> normal;
    std::vector<double> right;
    std::vector<double> amplitudes;
  };

  const double* Column(const State& s, std::size_t a) const { return &s.design[a * count_]; }
  void FillColumn(std::size_t b, double distance, double depth, double* column) const;
  // The normal matrix's entries (a, c) and (c, a) for c >= from, and right-hand entry a,
  // from `columns` (the design's, column a's own among them, then the values).
  void FillNormal(std::size_t a, std::size_t from, const double* const* columns,
                  std::vector<double>& normal, std::vector<double>& right);
  // residual = values - design (given by its columns) times amplitudes.
  void FillResidual(const double* const* columns, const std::vector<double>& amplitudes,
                    std::vector<double>& residual) const;

  std::size_t count_ = 0;
  std::size_t bodies_ = 0;
  std::size_t columns_ = 0;
  const double* values_ = nullptr;  // the points' values, count_ of them
  std::vector<double> x_;
  std::vector<bool> compact_;
  std::vector<bool> contact_;
  std::vector<double> throwShare_;
  std::vector<double> widthShare_;
  bool quadratic_ = false;
  State accepted_;
  State work_;
  std::vector<double> moved_;        // a moved body's column
  std::vector<double> solveNormal_;  // what the solve overwrites
  std::vector<double> movedAmplitudes_;
  std::vector<const double*> columnsOf_;  // the design's columns, then the values
  std::vector<double> sums_;
};

}  // namespace quilmar
