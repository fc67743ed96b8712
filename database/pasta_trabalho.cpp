/*
 * Makes a work folder under the temporary folder for the current user, trying the plain name first
 * and the name with the user's id second.
 */
#include "pasta_trabalho.h"

#include "consultas_servidor.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether CAMINHO is a folder (not a link) owned by this process's user, making it when missing.
bool TornarPastaPropria(const QString& caminho)
{
    const QByteArray nome = QFile::encodeName(caminho);
    if (mkdir(nome.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat dados {};
    // lstat describes a link itself, not its target, so a link to a folder fails the S_ISDIR test
    // even when the user owns both.
    if (lstat(nome.constData(), &dados) != 0)
        return false;
    return S_ISDIR(dados.st_mode) && dados.st_uid == geteuid();
}

} // namespace

QString CriarPastaTrabalho(const QString& nome)
{
    const QString temporaria = PastaTemporaria();
    if (!QDir().mkpath(temporaria))
        return {};
    const QString comum = temporaria + nome;
    if (TornarPastaPropria(comum))
        return comum + "/";
    const QString propria = comum + "-" + QString::number(geteuid());
    if (TornarPastaPropria(propria))
        return propria + "/";
    return {};
}
