// "Etiketten": which labels a bookmark carries. Every label is listed with a check box, those
// of the bookmark checked; a field makes a new one (checked at once).
#ifndef QRN_APP_USERMARKS_LABELSDIALOG_H
#define QRN_APP_USERMARKS_LABELSDIALOG_H

#include <string>
#include <vector>

#include <QString>

class QWidget;

// Asks, headed by strVerse, which of aAll (and of labels made in the dialog) the bookmark
// carries, aChosen checked at first. False when the user cancels; else aChosen holds the
// labels checked, sorted.
bool choose_labels(QWidget* pOwner, const QString& strVerse, const std::vector<std::string>& aAll,
                   std::vector<std::string>& aChosen);

#endif
