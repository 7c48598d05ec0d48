#pragma once

class TProject;

/// Fills an empty project with the demo: a reference chronology of 1400 to 1950 built from
/// twenty synthetic trees that share one climate signal with marked pointer years, three
/// site groups of series dated at known positions, and one undated sample cut from years
/// 1702 to 1841 of the same signal. The data come from a fixed seed, so every build writes
/// the same project. The reference is the chronology, the sample the first series of the
/// first site.
void BuildDemoProject(TProject& project);

/// The years the undated sample truly covers (its first ring is 1702).
constexpr int DemoUndatedFirstYear = 1702;
