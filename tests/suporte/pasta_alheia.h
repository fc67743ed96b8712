// Work folders taken by someone else, as the station finds them after another user's run (root
// commissioning the line): another user's folder with mode 0700, a link to a folder elsewhere,
// a plain file.
#pragma once

#include <QMetaType>
#include <QString>

enum class TOcupacaoPasta { OutroUsuario, Link, Arquivo };
Q_DECLARE_METATYPE(TOcupacaoPasta)

// The test's data table: the column "ocupacao" and a row for each kind of taken folder.
void AdicionarOcupacoesPasta();

// Puts in CAMINHO what OCUPACAO names; a link points at the folder ALVO, made here. False when it
// cannot be made (another user's folder needs root).
bool OcuparPasta(const QString& caminho, TOcupacaoPasta ocupacao, const QString& alvo);
// Whether what OcuparPasta put in CAMINHO (and the link's ALVO) is as it was left: nothing added.
bool PastaOcupadaIntacta(const QString& caminho, TOcupacaoPasta ocupacao, const QString& alvo);
