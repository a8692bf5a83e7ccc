// The main document part: each block one paragraph of one run, on an A4 portrait page.
#pragma once

#include "output/report_blocks.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

// The text with every character that XML 1.0 cannot hold (C0 controls other than tab, LF and CR,
// U+FFFE, U+FFFF, unpaired surrogates) replaced by U+FFFD.
QString xml_safe_text(QStringView text);

// word/document.xml for the blocks. Inside a run, LF, CR LF, a lone CR, VT (a word processor's
// manual line break) and FF (its page break) each become one <w:br/> and a tab a <w:tab/>; an
// empty block is a paragraph with one empty run.
QByteArray document_xml(const QList<ReportBlock>& blocks);
