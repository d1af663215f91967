#pragma once

#include <QImage>
#include <QSize>

class QWidget;

namespace scan {

// Acquisition of one picture from a scanner, in the steps the forms know
// from the acquisition protocol, over the SANE library.
//
// The library is loaded at the first acquisition and stays loaded. At the
// first acquisition of a run, when more than one scanner is present, the
// user chooses one (ScanSourceDialog); that choice holds for the run, even
// when cancelled (the first scanner is then used next time). Every
// acquisition then opens the library and the scanner, asks for one picture
// only, shows our scan dialog (ScanDialog: SANE scanners show none of
// their own), reads the picture and always closes the scanner and the
// library again. Nothing is ever shown on a failure: no library, no
// scanner, a cancelled choice or dialog, a failed read all give no picture.

// Loads the SANE library once; false when it is not installed.
bool TwainLoadManager();

// One picture from the scanner, or a null image.
QImage TwainAcquireImage(QWidget *parent);

// The size a picture of `picture` takes in a box of `box`, keeping its
// proportions: the whole width when the picture is relatively wider, the
// whole height otherwise. The other side is truncated.
QSize FitInto(const QSize &picture, const QSize &box);

// For tests: forget the scanner chosen in this run, as a new run would.
void ForgetChosenSource();

} // namespace scan
