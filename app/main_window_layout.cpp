// The window's construction: every control with its name, place in pixels, text, hint
// and keyboard order, the start state of the session and the controls, and the
// connections from the controls' events to their handlers.
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

#include "app/column_letter_box.h"
#include "app/image_panel.h"
#include "app/main_window.h"
#include "app/qt_text.h"
#include "app/updown_arrows.h"
#include "app/window_texts.h"

namespace quilmar {

namespace {

// The size covers the layout's absolute coordinates. The pick buttons, the progress bar and Exit
// end at x = 643 (618 + 25, 100 + 543, 570 + 73), which leaves 8 pixels to the right edge, so a
// control moved further out needs a wider window.
constexpr int kClientWidth = 651;
constexpr int kClientHeight = 753;

// The caption the layout was drawn around most tightly, and its width there.
constexpr const char* kWidestCaption = "Full path for profile input file - max 10000 points  [dat] ";
constexpr int kWidestCaptionWidth = 250;

// The window's font: 8 points at 96 pixels per inch whatever the screen, in the
// platform's substitute for the narrow font the layout was drawn for. A wider substitute
// is narrowed until the widest caption takes its place in the layout again, so texts
// neither overlap their fields nor get cut.
QFont WindowFont() {
  QFont font(QStringLiteral("MS Sans Serif"));
  // 8 points at 96 pixels per inch are 8 * 96 / 72 = 10.67 pixels, rounded to 11. A size in points
  // would grow with the screen's resolution while the coordinates stay in pixels.
  font.setPixelSize(11);
  const int natural = QFontMetrics(font).horizontalAdvance(QString::fromLatin1(kWidestCaption));
  if (natural > kWidestCaptionWidth) {
    // A caption measured at 300 pixels gives 100 * 250 / 300 = 83 percent; the integer division
    // rounds down, to the narrower side. The floor of 50 takes over above 500 pixels, where the
    // caption stays wider than its place rather than becoming unreadable.
    font.setStretch(std::max(50, 100 * kWidestCaptionWidth / natural));
  }
  return font;
}

// Coordinates count from the parent's corner, not the window's. Returning the pointer in its own
// type lets a caller create, place and store a control in one expression.
template <class Control>
Control* Place(Control* control, const char* name, int left, int top, int width, int height,
               const char* hint = nullptr) {
  control->setObjectName(QString::fromLatin1(name));
  control->setGeometry(left, top, width, height);
  if (hint != nullptr) control->setToolTip(QString::fromUtf8(hint));
  return control;
}

QLabel* MakeLabel(QWidget* parent, const char* name, int left, int top, int width, int height,
                  const char* caption, const char* hint = nullptr) {
  // Width and height count only until the resize below; left and top are what stays.
  auto* label = Place(new QLabel(QString::fromUtf8(caption), parent), name, left, top, width,
                      height, hint);
  // Plain text keeps Qt from guessing whether a caption is markup, so characters such as the > in
  // "h2 > h1" appear as written.
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Labels take the size of their text, which depends on the font the platform gives.
  label->resize(label->sizeHint());
  return label;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, int left, int top, int width,
                    int height, const char* text, const char* hint = nullptr) {
  return Place(new QLineEdit(QString::fromUtf8(text), parent), name, left, top, width, height,
               hint);
}

QPushButton* MakeButton(QWidget* parent, const char* name, int left, int top, int width,
                        int height, const char* caption, const char* hint = nullptr) {
  auto* button = Place(new QPushButton(QString::fromUtf8(caption), parent), name, left, top,
                       width, height, hint);
  // In a dialog an auto-default button can be pressed by Enter from another control. Switching it
  // off keeps Enter in an edit from setting off a button.
  button->setAutoDefault(false);
  return button;
}

ImagePanel* MakePanel(QWidget* parent, const char* name, int left, int top,
                      const char* hint = nullptr) {
  // The panel is built and placed with the same two constants, so its drawing size and its place
  // in the window agree.
  return Place(new ImagePanel(kPanelWidth, kPanelHeight, parent), name, left,
               top, kPanelWidth, kPanelHeight, hint);
}

}  // namespace

// The order of the calls matters. The controls must exist before anything sets or connects them,
// and the start values go in before ConnectHandlers, so they set off none of its handlers.
// PlaceOnScreen may move the window's children into a scroll area, so controls have to be there by
// then. The settings come last because they replace start values and may load a profile.
TfrmMain::TfrmMain(Platform& platform, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      platform_(platform) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("Quilmar - Total normalized gradient"));
  // Set before the controls are built: MakeLabel measures each caption in the font inherited from
  // the window, and a later change would leave the labels at their old sizes.
  setFont(WindowFont());
  // PlaceOnScreen starts from this size and relaxes the limits again when the layout has to
  // scroll.
  setFixedSize(kClientWidth, kClientHeight);
  BuildControls();
  SetStartState();
  ConnectHandlers();
  WatchFieldExits();
  WireDesktopConventions();
  WireSectionView();
  PlaceOnScreen();
  Guarded([this] { ReadSettings(); });
}

// Qt deletes the controls, since each has the window or one of its descendants as parent.
TfrmMain::~TfrmMain() = default;

void TfrmMain::BuildControls() {
  MakeLabel(this, "Label9", 17, 13, kWidestCaptionWidth, 13, kWidestCaption);
  profilePathEdit_ =
      MakeEdit(this, "txt_data", 19, 29, 593, 21, "",
               "Data must contain x,  cba. Delimiter can be space or tab,  must not be "
               "comma.");
  pickProfileButton_ =
      MakeButton(this, "btn_data", 618, 29, 25, 21, "...", "Show input dialog for data");

  auto* columnsGroup = Place(new QGroupBox(QStringLiteral("Columns for"), this), "GroupBox2", 17,
                             56, 328, 41, "Choice metrage and value column for calc TNG.");
  // The caption sits on the frame's top line, so the frame keeps room for the columns.
  columnsGroup->setStyleSheet(
      QStringLiteral("QGroupBox { border: 1px solid palette(mid); margin-top: 6px; }"
                     "QGroupBox::title { subcontrol-origin: margin; left: 7px; padding: 0 2px; }"));
  QLabel* distanceColumnLabel = MakeLabel(columnsGroup, "Label10", 19, 16, 41, 13, "Point [m]");
  // Places inside the group count from the group's corner: this box at 83, 13 stands at 100, 69 in
  // the window (17 + 83, 56 + 13).
  distanceColumnBox_ = Place(new QComboBox(columnsGroup), "cmb_point", 83, 13, 41, 21);
  MakeColumnLetterBox(distanceColumnBox_, false);
  QLabel* cbaColumnLabel = MakeLabel(columnsGroup, "Label15", 176, 16, 54, 13, "CBA [mGal]");
  cbaColumnBox_ = Place(new QComboBox(columnsGroup), "cmb_uba", 266, 13, 41, 21);
  // Both boxes must be set up before the loop below, which uses their lineEdit(); a combo box has
  // one only while it is editable.
  MakeColumnLetterBox(cbaColumnBox_, true);
  // Under a style sheet the controls would otherwise take Qt's font, not the window's.
  for (QWidget* control : std::initializer_list<QWidget*>{
           columnsGroup, distanceColumnLabel, distanceColumnBox_, distanceColumnBox_->lineEdit(),
           cbaColumnLabel, cbaColumnBox_, cbaColumnBox_->lineEdit()}) {
    control->setFont(font());
  }
  // MakeLabel measured these two before they got the window's font, so they are measured again.
  distanceColumnLabel->resize(distanceColumnLabel->sizeHint());
  cbaColumnLabel->resize(cbaColumnLabel->sizeHint());

  loadButton_ = MakeButton(this, "btn_load", 533, 67, 81, 25, "&Load data",
                           "Load data for choiced metrage and value columns");

  MakeLabel(this, "Label2", 18, 118, 162, 13, "Name of output Surfer grids  [.grd] ");
  gridNameEdit_ = MakeEdit(this, "txt_grid", 194, 115, 418, 21, "",
                           "Number N* wil be added to name for each calculated grid");
  pickGridNameButton_ =
      MakeButton(this, "btn_out", 618, 115, 25, 21, "...", "Show save dialog for output data");

  MakeLabel(this, "Label4", 18, 145, 81, 13, "Start depth h1[m]");
  startDepthEdit_ = MakeEdit(this, "txt_start", 194, 142, 66, 21, "0");
  MakeLabel(this, "Label3", 283, 145, 129, 13, "End depth h2 (h2 > h1)  [m]");
  endDepthEdit_ = MakeEdit(this, "txt_end", 544, 142, 68, 21, "0",
                           "Default end depth is 1/5 of length of profile");

  MakeLabel(this, "Label5", 19, 171, 152, 13, "Start number of Fourier coeff. N*");
  firstNEdit_ = MakeEdit(this, "txt_sin1", 194, 169, 39, 21, "1", "Default first N* is 1.");
  // Kept as a member because the caption changes: ReadSettings rewrites it for the saved point
  // count. The temporary string lives until the call ends, and the label holds its own copy.
  lastNLabel_ = MakeLabel(this, "Label6", 239, 171, 201, 13, LastNCaption(kMaxPoints).c_str());
  lastNEdit_ = MakeEdit(this, "txt_sin2", 446, 168, 57, 21, "99",
                        "Default last N* is number point on profile minus one.");
  MakeLabel(this, "Label7", 516, 171, 22, 13, "Step");
  nStepEdit_ =
      MakeEdit(this, "txt_step", 544, 169, 70, 21, "1", "Default step is aprox. 1 / 100 members.");

  MakeLabel(this, "Label8", 19, 212, 64, 13, "Calc progress");
  progressBar_ = Place(new QProgressBar(this), "ProgressBar1", 100, 208, 543, 17,
                       "Show calculation progress.");
  // A stand-by range until StartProgress sets it to the sweep's step count. It must not be 0 to 0,
  // which Qt shows as a moving busy bar.
  progressBar_->setRange(0, 100);
  progressBar_->setValue(0);
  progressBar_->setTextVisible(false);

  calcButton_ = MakeButton(this, "btn_calc", 490, 240, 73, 25, "&Calc",
                           "Calc TNG and view results in image panels.");
  exitButton_ =
      MakeButton(this, "btn_exit", 570, 240, 73, 25, "&Exit", "Save setting and Exit program.");
  // Stop lies exactly over Exit, so showing one goes with hiding the other. It also shares Alt+S
  // with "Save grid"; OnCalcClicked disables that button before the sweep, so the key reaches Stop
  // while it is shown.
  stopButton_ = MakeButton(this, "btn_stop", 570, 240, 73, 25, "&Stop");

  MakeLabel(this, "Label13", 8, 257, 49, 13, "CBA vs. m");
  MakeLabel(this, "Label11", 343, 258, 64, 13, "Gn max vs. N");
  profileChart_ = MakePanel(this, "img_m", 8, 277);
  gnMaxChart_ = MakePanel(this, "img_gn", 343, 277, "Click to view N* and GnMax");

  MakeLabel(this, "Label12", 11, 493, 59, 13, "grid for N* = ");
  sectionNEdit_ =
      MakeEdit(this, "txt_uba", 89, 490, 33, 21, "1",
               "Calc and view profile grid for N*. Default is 0.75 * last member of Fouer "
               "coeff.");
  sectionNArrows_ = Place(new UpDownArrows(this), "ud_uba", 122, 490, 16, 21);
  // The arrows touch the edit's right side (89 + 33 = 122). Once bound, setting their position
  // also updates the edit, which the start state and ShowSweptRange rely on.
  sectionNArrows_->SetBoundEdit(sectionNEdit_);
  saveGridButton_ = MakeButton(this, "btn_save", 208, 488, 97, 25, "&Save grid",
                               "Save selected grid in Surfer 6 binary format.");
  MakeLabel(this, "Label16", 344, 496, 111, 13, "Depth for Gn max vs. N");

  // The image's hint is never shown.
  sectionImage_ = MakePanel(this, "img_uba", 8, 521);
  depthChart_ = MakePanel(this, "img_depth", 343, 521, "Click to view N* and Depth for GnMax");
  probeLabel_ = MakeLabel(this, "lbl_xyz", 8, 732, 45, 13,
                          "X= Z= V=", "Coordinate X, Depth and value for grid.");
  chartReadingLabel_ = MakeLabel(this, "Label1", 344, 732, 14, 13, "N=");

  // The keyboard order; the progress bar and the arrows take no focus.
  QWidget* const order[] = {
      profilePathEdit_, pickProfileButton_,  cbaColumnBox_,   distanceColumnBox_, loadButton_,
      gridNameEdit_,    pickGridNameButton_, startDepthEdit_, endDepthEdit_,      firstNEdit_,
      lastNEdit_,       nStepEdit_,          calcButton_,     exitButton_,        sectionNEdit_,
      saveGridButton_,  stopButton_};
  // Each call puts the second control right after the first, so the pairs must run from front to
  // back: the 17 controls take 16 calls, each starting where the last one ended.
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
  progressBar_->setFocusPolicy(Qt::NoFocus);
}

void TfrmMain::SetStartState() {
  // Goes first because ClearPictures takes the image size from the session.
  SetSessionStartValues(session_, sectionImage_->Picture().Width(),
                        sectionImage_->Picture().Height());
  ClearPictures();
  distanceColumnBox_->setCurrentIndex(0);
  cbaColumnBox_->setCurrentIndex(1);
  startDepthEdit_->setText(QStringLiteral("0"));
  // These texts repeat the ones given in BuildControls, and this later setting wins, so a changed
  // default belongs in both places.
  endDepthEdit_->setText(QStringLiteral("0"));
  firstNEdit_->setText(QStringLiteral("1"));
  lastNEdit_->setText(QStringLiteral("99"));
  nStepEdit_->setText(QStringLiteral("1"));
  sectionNArrows_->SetRange(0, 100);
  // Follows SetRange, so that 1 already lies within the limits.
  sectionNArrows_->SetPosition(1);
  calcButton_->setEnabled(false);
  // Save, the section's edit and its arrows need a finished result; after a sweep OnCalcClicked
  // enables them only if ResultsReady is set.
  saveGridButton_->setEnabled(false);
  stopButton_->hide();
  sectionNEdit_->setEnabled(false);
  sectionNArrows_->setEnabled(false);
}

void TfrmMain::ConnectHandlers() {
  auto onClick = [this](QPushButton* button, void (TfrmMain::*handler)()) {
    // The connected lambda holds its own copy of the handler pointer, so it outlives onClick.
    // Naming the window as context ends the connection with it, and the checked flag of the signal
    // is dropped.
    connect(button, &QPushButton::clicked, this, [this, handler] { Guarded([&] { (this->*handler)(); }); });
  };
  onClick(pickProfileButton_, &TfrmMain::OnPickProfileClicked);
  onClick(loadButton_, &TfrmMain::OnLoadClicked);
  onClick(pickGridNameButton_, &TfrmMain::OnPickGridNameClicked);
  onClick(calcButton_, &TfrmMain::OnCalcClicked);
  onClick(exitButton_, &TfrmMain::OnExitClicked);
  onClick(stopButton_, &TfrmMain::OnStopClicked);
  onClick(saveGridButton_, &TfrmMain::OnSaveGridClicked);

  // Reacts to Enter and not to each keystroke, so typing 12 does not first ask for section 1.
  connect(sectionNEdit_, &QLineEdit::returnPressed, this,
          [this] { Guarded([this] { OnSectionNEntered(); }); });
  // The program moves the arrows too, not just the user; ReadSettings sets SuppressNavigatorEvents
  // around its own SetPosition for that reason.
  connect(sectionNArrows_, &UpDownArrows::Changing, this,
          [this](int position, bool) { Guarded([&] { OnSectionNArrowsChanging(position); }); });
  connect(gnMaxChart_, &ImagePanel::MouseReleased, this,
          [this](int x, int y) { Guarded([&] { OnGnMaxChartReleased(x, y); }); });
  connect(depthChart_, &ImagePanel::MouseReleased, this,
          [this](int x, int y) { Guarded([&] { OnDepthChartReleased(x, y); }); });
  // Movement feeds the probe; the double-click on the same image is connected in WireSectionView.
  connect(sectionImage_, &ImagePanel::MouseMoved, this,
          [this](int x, int y) { Guarded([&] { OnSectionImageMouseMove(x, y); }); });
}

void TfrmMain::SetCaption(QLabel* label, const std::string& text) {
  label->setText(FromUtf8(text));
  // No layout manages the labels, so without this a longer text would be cut at the old width.
  label->resize(label->sizeHint());
}

// Read from the field at each call, so it gives what is typed there now, which need not be the
// profile loaded last.
std::string TfrmMain::DataPath() const { return ToPathBytes(profilePathEdit_->text()); }

}  // namespace quilmar
