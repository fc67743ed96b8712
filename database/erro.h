// Exceptions of the station: every failure that reaches the operator carries the text to show.
#pragma once

#include <QString>
#include <exception>

// A failure with a message meant for the operator (or for the log).
class EErro : public std::exception {
public:
    explicit EErro(const QString& mensagem);
    const QString& Mensagem() const { return FMensagem; }
    const char* what() const noexcept override { return FTexto.constData(); }

private:
    QString FMensagem;
    QByteArray FTexto;
};

// A refusal whose text is a warning for the operator as it stands: the window shows it as a
// plain warning, not as an unexpected error.
class EAdvertencia : public EErro {
public:
    using EErro::EErro;
};

// A statement refused by the database server, or a connection that could not be made.
class EErroBanco : public EErro {
public:
    explicit EErroBanco(const QString& mensagem, bool violacaoUnicidade = false, bool objetoInexistente = false)
        : EErro(mensagem), FViolacaoUnicidade(violacaoUnicidade), FObjetoInexistente(objetoInexistente) {}
    // The statement would have stored a second row where a unique key allows one.
    bool ViolacaoUnicidade() const { return FViolacaoUnicidade; }
    // The statement named a table or sequence the database does not have.
    bool ObjetoInexistente() const { return FObjetoInexistente; }

private:
    bool FViolacaoUnicidade;
    bool FObjetoInexistente;
};

// A configuration file that cannot be used as it stands.
class EErroConfiguracao : public EErro {
public:
    using EErro::EErro;
};

class QSqlError;
// The server's reason for a failed statement or connection, without the driver's decorations.
QString TextoErroBanco(const QSqlError& erro);
