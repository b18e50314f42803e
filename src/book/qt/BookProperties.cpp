#include "book/qt/BookProperties.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "book/BookDetails.h"
#include "book/qt/CoverPicture.h"
#include "filedialog/qt/FileDialog01.h"
#include "platform/Prompts.h"

namespace {

QString q(const std::string& s) {
  return QString::fromStdString(s);
}
std::string s(const QString& text) {
  return text.trimmed().toStdString();
}

/// A list typed as "a; b" (authors, sort forms) or "a, b" (keywords).
QStringList items(const QString& text, const QString& separator) {
  QStringList out;
  for (const QString& part : text.split(separator)) out << part.trimmed();
  while (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
  return out;
}

constexpr const char* kParagraphChoices[] = {"Chosen from the document", "Indented", "Spaced",
                                             "As in the document"};

}  // namespace

TBookProperties::TBookProperties(const quillet::DocumentInfo& info, const QStringList& languages,
                                 const QString& defaultLanguage, const QString& pictureFolder,
                                 QWidget* parent)
    : QDialog(parent),
      original_(info),
      cover_(info.coverImage),
      defaultLanguage_(defaultLanguage),
      pictureFolder_(pictureFolder) {
  setObjectName("BookProperties");
  setWindowTitle("Book Properties");
  // Two columns, the words on the left and the cover on the right, so the
  // dialog fits a screen 600 pixels high with its buttons in sight.
  auto* form = new QFormLayout;
  auto* side = new QFormLayout;
  side->setRowWrapPolicy(QFormLayout::WrapAllRows);
  QFormLayout* into = form;
  const auto line = [&](QLineEdit*& edit, const char* name, const char* label,
                        const std::string& value, const char* accessible) {
    edit = new QLineEdit(q(value), this);
    edit->setObjectName(name);
    edit->setAccessibleName(accessible);
    if (into == form) edit->setMinimumWidth(240);
    auto* l = new QLabel(label, this);
    l->setBuddy(edit);
    into->addRow(l, edit);
    return l;
  };
  line(ebTitle, "ebTitle", "&Title:", info.title, "Title");
  line(ebSubtitle, "ebSubtitle", "S&ubtitle:", info.subtitle, "Subtitle");
  QStringList names, sorts;
  bool anySort = false;
  for (const quillet::Author& a : info.authors) {
    names << q(a.name);
    sorts << q(a.sortAs);
    anySort = anySort || !a.sortAs.empty();
  }
  line(ebAuthors, "ebAuthors", "&Authors:", names.join("; ").toStdString(), "Authors");
  ebAuthors->setPlaceholderText("Ann Example; Bo Other");
  line(ebSortAs, "ebSortAs", "Filed &as:", anySort ? sorts.join("; ").toStdString() : "",
       "Authors filed as");
  ebSortAs->setPlaceholderText("Example, Ann; Other, Bo (the last word first when left empty)");

  cbLanguage = new QComboBox(this);
  cbLanguage->setObjectName("cbLanguage");
  cbLanguage->setAccessibleName("Language");
  cbLanguage->setEditable(true);
  cbLanguage->setInsertPolicy(QComboBox::NoInsert);
  cbLanguage->addItems(languages);
  cbLanguage->setMinimumWidth(240);
  // The box's own name is its text to a screen reader; the line in it is named here.
  cbLanguage->lineEdit()->setAccessibleName("Language");
  cbLanguage->setEditText(info.language.empty() ? defaultLanguage : q(info.language));
  auto* langLabel = new QLabel("&Language:", this);
  langLabel->setBuddy(cbLanguage);
  form->addRow(langLabel, cbLanguage);

  line(ebPublisher, "ebPublisher", "&Publisher:", info.publisher, "Publisher");
  line(ebDate, "ebDate", "Publication &date:", info.date, "Publication date");
  ebDate->setPlaceholderText("2026, 2026-05 or 2026-05-01");
  line(ebIsbn, "ebIsbn", "&ISBN:", info.isbn, "ISBN");
  line(ebDescription, "ebDescription", "D&escription:", info.description, "Description");
  line(ebSubject, "ebSubject", "Su&bject:", info.subject, "Subject");
  line(ebKeywords, "ebKeywords", "&Keywords:",
       items(q([&] {
               std::string k;
               for (const std::string& w : info.subjects) k += (k.empty() ? "" : ", ") + w;
               return k;
             }()),
             ",")
           .join(", ")
           .toStdString(),
       "Keywords");
  ebKeywords->setPlaceholderText("separated by commas");
  line(ebSeries, "ebSeries", "Se&ries:", info.series, "Series");
  line(ebSeriesIndex, "ebSeriesIndex", "&Number in series:", info.seriesIndex, "Number in series");
  line(ebRights, "ebRights", "&Copyright line:", info.rights, "Copyright line");

  into = side;
  imgCover = new QLabel(this);
  imgCover->setObjectName("imgCover");
  imgCover->setAccessibleName("Cover picture");
  imgCover->setFixedSize(96, 154);
  imgCover->setAlignment(Qt::AlignCenter);
  imgCover->setFrameShape(QFrame::StyledPanel);
  btnChooseCover = new QPushButton("C&hoose Picture...", this);
  btnChooseCover->setObjectName("btnChooseCover");
  btnChooseCover->setAccessibleName("Choose cover picture");
  btnChooseCover->setAutoDefault(false);
  btnRemoveCover = new QPushButton("Re&move", this);
  btnRemoveCover->setObjectName("btnRemoveCover");
  btnRemoveCover->setAccessibleName("Remove cover picture");
  btnRemoveCover->setAutoDefault(false);
  auto* coverButtons = new QVBoxLayout;
  coverButtons->addWidget(btnChooseCover);
  coverButtons->addWidget(btnRemoveCover);
  coverButtons->addStretch();
  auto* coverRow = new QHBoxLayout;
  coverRow->addWidget(imgCover);
  coverRow->addLayout(coverButtons);
  coverRow->addStretch();
  auto* coverLabel = new QLabel("Co&ver:", this);
  coverLabel->setBuddy(btnChooseCover);
  side->addRow(coverLabel, coverRow);
  line(ebCoverAlt, "ebCoverAlt", "Cover descri&ption:", info.coverAlt, "Cover description");
  ebCoverAlt->setPlaceholderText("Cover of TITLE by AUTHOR");

  cbParagraphs = new QComboBox(this);
  cbParagraphs->setObjectName("cbParagraphs");
  cbParagraphs->setAccessibleName("Paragraphs");
  for (const char* c : kParagraphChoices) cbParagraphs->addItem(c);
  cbParagraphs->setCurrentIndex(int(info.paragraphs));
  auto* paraLabel = new QLabel("Para&graphs:", this);
  paraLabel->setBuddy(cbParagraphs);
  side->addRow(paraLabel, cbParagraphs);
  cbExempt = new QCheckBox("E&xempt as a microenterprise (EAA)", this);
  cbExempt->setObjectName("cbExempt");
  cbExempt->setAccessibleName("Exempt as a microenterprise (EAA)");
  cbExempt->setChecked(info.accessibilityExempt);
  side->addRow(cbExempt);

  lbProblem = new QLabel(this);
  lbProblem->setObjectName("lbProblem");
  lbProblem->setAccessibleName("Problem");
  lbProblem->setWordWrap(true);
  lbProblem->setStyleSheet("color: #b00020;");
  lbProblem->hide();

  auto* buttons = new QDialogButtonBox(this);
  btnOK = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  btnCancel = buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
  btnCancel->setObjectName("btnCancel");
  connect(buttons, &QDialogButtonBox::accepted, this, &TBookProperties::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TBookProperties::reject);
  connect(btnChooseCover, &QPushButton::clicked, this, &TBookProperties::chooseCover);
  connect(btnRemoveCover, &QPushButton::clicked, this, [this] {
    cover_.clear();
    showCover();
  });

  auto* columns = new QHBoxLayout;
  columns->addLayout(form, 3);
  columns->addSpacing(12);
  columns->addLayout(side, 2);
  auto* top = new QVBoxLayout(this);
  top->addLayout(columns);
  top->addWidget(lbProblem);
  top->addWidget(buttons);
  showCover();
  ebTitle->setFocus();
}

void TBookProperties::showCover() {
  if (cover_.empty()) {
    imgCover->setPixmap(QPixmap());
    imgCover->setText("No picture");
    imgCover->setAccessibleDescription("No picture: the book gets a cover drawn with its title");
    btnRemoveCover->setEnabled(false);
    return;
  }
  QImage image;
  image.loadFromData(reinterpret_cast<const uchar*>(cover_.data()), int(cover_.size()));
  imgCover->setPixmap(QPixmap::fromImage(
      image.scaled(imgCover->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  imgCover->setAccessibleDescription(
      QString("A picture of %1 x %2 pixels").arg(image.width()).arg(image.height()));
  btnRemoveCover->setEnabled(true);
}

bool TBookProperties::setCover(const std::string& bytes) {
  try {
    quillet::book::fittedCover(bytes);
  } catch (const std::exception& e) {
    prompts::showError(this, QString::fromUtf8(e.what()));
    return false;
  }
  cover_ = bytes;
  showCover();
  return true;
}

void TBookProperties::chooseCover() {
  // The file dialog is shared with Open and Save: its settings come back
  // as they were.
  const TFileDialogInfo saved = FileDialogInfo;
  FileDialogInfo.Mode = fdOpen;
  FileDialogInfo.OpenFilters = kPictureFilters;
  FileDialogInfo.OpenFilterIndex = 1;
  FileDialogInfo.Folder = pictureFolder_;
  FileDialogInfo.FileName.clear();
  FileDialogInfo.MayAcceptSave = nullptr;
  const int result = ExecuteFileDialog();
  const QString path = FileDialogInfo.FileName;
  FileDialogInfo = saved;
  if (result == fdCancelled) return;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    prompts::showError(this, "Cannot open file " + path);
    return;
  }
  const QByteArray bytes = file.readAll();
  if (setCover(std::string(bytes.constData(), std::size_t(bytes.size()))))
    pictureFolder_ = path.left(path.lastIndexOf('/') + 1);
}

quillet::DocumentInfo TBookProperties::details() const {
  quillet::DocumentInfo d = original_;
  d.title = s(ebTitle->text());
  d.subtitle = s(ebSubtitle->text());
  const QStringList names = items(ebAuthors->text(), ";");
  const QStringList sorts = items(ebSortAs->text(), ";");
  d.authors.clear();
  for (int k = 0; k < names.size(); ++k)
    if (!names[k].isEmpty())
      d.authors.push_back({s(names[k]), k < sorts.size() ? s(sorts[k]) : std::string()});
  const QString language = cbLanguage->currentText().trimmed();
  // The default shown for a document without a language is not a change.
  d.language =
      original_.language.empty() && language == defaultLanguage_ ? std::string() : s(language);
  d.publisher = s(ebPublisher->text());
  d.date = s(ebDate->text());
  d.isbn = s(ebIsbn->text());
  d.description = s(ebDescription->text());
  d.subject = s(ebSubject->text());
  d.subjects.clear();
  for (const QString& k : items(ebKeywords->text(), ","))
    if (!k.isEmpty()) d.subjects.push_back(s(k));
  d.series = s(ebSeries->text());
  d.seriesIndex = s(ebSeriesIndex->text());
  d.rights = s(ebRights->text());
  d.coverImage = cover_;
  d.coverAlt = s(ebCoverAlt->text());
  d.paragraphs = quillet::BookParagraphs(cbParagraphs->currentIndex());
  d.accessibilityExempt = cbExempt->isChecked();
  // Untouched text keeps its own spacing.
  if (ebTitle->text().trimmed() == q(original_.title).trimmed()) d.title = original_.title;
  if (ebDescription->text().trimmed() == q(original_.description).trimmed())
    d.description = original_.description;
  return d;
}

QLineEdit* TBookProperties::fieldNamed(const std::string& field) const {
  if (field == "ISBN") return ebIsbn;
  if (field == "Publication date") return ebDate;
  if (field == "Number in series") return ebSeriesIndex;
  return nullptr;
}

void TBookProperties::accept() {
  const std::vector<quillet::book::DetailProblem> problems = quillet::book::problemsOf(details());
  if (problems.empty()) return QDialog::accept();
  lbProblem->setText(q(problems.front().message));
  lbProblem->show();
  if (QLineEdit* edit = fieldNamed(problems.front().field)) {
    edit->setFocus();
    edit->selectAll();
  } else {
    cbLanguage->setFocus();
    cbLanguage->lineEdit()->selectAll();
  }
}

bool ShowBookProperties(QWidget* parent, quillet::DocumentInfo& info, const QStringList& languages,
                        const QString& defaultLanguage, const QString& pictureFolder) {
  TBookProperties dialog(info, languages, defaultLanguage, pictureFolder, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  const quillet::DocumentInfo changed = dialog.details();
  if (changed == info) return false;
  info = changed;
  return true;
}
