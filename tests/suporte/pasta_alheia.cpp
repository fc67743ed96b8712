/*
 * Sets up a path that is already taken in one of three ways and later tells whether it was left
 * alone. A test adds the rows of AdicionarOcupacoesPasta, calls OcuparPasta before the code under
 * test and PastaOcupadaIntacta after it, with the same arguments. Both switch on the same kind, so
 * a new kind needs a case in each and a row.
 */
#include "pasta_alheia.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t OutroUsuario = 65534;
const QByteArray ConteudoArquivo = "de outro programa\n";

// Hidden entries count too, so a dot file left behind makes the folder not empty.
bool PastaVazia(const QString& caminho)
{
    return QDir(caminho).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty();
}

} // namespace

bool OcuparPasta(const QString& caminho, TOcupacaoPasta ocupacao, const QString& alvo)
{
    const QByteArray nome = QFile::encodeName(caminho);
    switch (ocupacao) {
    case TOcupacaoPasta::OutroUsuario:
        // Giving the folder to another user needs root; without it chown fails and the result is
        // false, with the folder already made.
        return mkdir(nome.constData(), 0700) == 0 && chown(nome.constData(), OutroUsuario, OutroUsuario) == 0;
    case TOcupacaoPasta::Link:
        return QDir().mkpath(alvo) && QFile::link(alvo, caminho);
    case TOcupacaoPasta::Arquivo: {
        QFile arquivo(caminho);
        return arquivo.open(QIODevice::WriteOnly) && arquivo.write(ConteudoArquivo) == ConteudoArquivo.size();
    }
    }
    return false;
}

bool PastaOcupadaIntacta(const QString& caminho, TOcupacaoPasta ocupacao, const QString& alvo)
{
    const QByteArray nome = QFile::encodeName(caminho);
    struct stat dados {};
    // lstat looks at the link itself; stat would follow it and report the folder behind it.
    if (lstat(nome.constData(), &dados) != 0)
        return false;
    switch (ocupacao) {
    case TOcupacaoPasta::OutroUsuario:
        return S_ISDIR(dados.st_mode) && dados.st_uid == OutroUsuario && (dados.st_mode & 07777) == 0700
               && PastaVazia(caminho);
    case TOcupacaoPasta::Link:
        return S_ISLNK(dados.st_mode) && PastaVazia(alvo);
    case TOcupacaoPasta::Arquivo: {
        QFile arquivo(caminho);
        return S_ISREG(dados.st_mode) && arquivo.open(QIODevice::ReadOnly) && arquivo.readAll() == ConteudoArquivo;
    }
    }
    return false;
}

void AdicionarOcupacoesPasta()
{
        QTest::addColumn<TOcupacaoPasta>("ocupacao");
        QTest::newRow("pasta de outro usuário, 0700") << TOcupacaoPasta::OutroUsuario;
        QTest::newRow("link para outra pasta") << TOcupacaoPasta::Link;
        QTest::newRow("arquivo no lugar da pasta") << TOcupacaoPasta::Arquivo;
}
