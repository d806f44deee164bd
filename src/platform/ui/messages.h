#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <memory>

namespace ui {

// Every message the system shows goes through here, so rules code can report without widgets and
// a test can answer the questions and read what was shown.
class Messages {
public:
    enum class Kind { Information, Warning, Error, Question };
    virtual ~Messages() = default;
    virtual void information(const QString& text) = 0;
    virtual void warning(const QString& text) = 0;  // refusals ("STOP!!! ...")
    virtual void error(const QString& text) = 0;
    // Yes/No question under the caption given; defaultYes chooses the button Enter presses.
    virtual bool question(const QString& text, bool defaultYes, const QString& caption) = 0;
    // A question with a way back: its Yes and No buttons carry the texts given, beside
    // "Cancelar"; Enter presses Yes, Escape "Cancelar".
    enum class Choice { Yes, No, Cancel };
    virtual Choice choose(const QString& text, const QString& yes, const QString& no,
                          const QString& caption) = 0;
};

// The caption of a question: most screens ask under the plain one, the processes that change
// many rows under the emphatic one.
inline const QString kConfirmacion = QStringLiteral("Confirmación");
inline const QString kConfirmacionEnfatica = QStringLiteral("Confirmación !!!");

Messages& messages();
// Installs the implementation used from now on; returns the previous one.
std::shared_ptr<Messages> setMessages(std::shared_ptr<Messages> impl);

// While one lives, information, warnings and errors are not shown (questions still are): a
// field's exit run again on a value it already refused says nothing it has not said.
class SilencioAvisos {
public:
    SilencioAvisos();
    ~SilencioAvisos();
    SilencioAvisos(const SilencioAvisos&) = delete;
    SilencioAvisos& operator=(const SilencioAvisos&) = delete;
};
bool avisosSilenciados();

inline void informar(const QString& t)
{
    if (!avisosSilenciados()) messages().information(t);
}
inline void advertir(const QString& t)
{
    if (!avisosSilenciados()) messages().warning(t);
}
inline void mostrarError(const QString& t)
{
    if (!avisosSilenciados()) messages().error(t);
}
inline bool preguntar(const QString& t, bool siPorDefecto = false,
                      const QString& titulo = kConfirmacion)
{
    return messages().question(t, siPorDefecto, titulo);
}
inline Messages::Choice elegir(const QString& t, const QString& si, const QString& no,
                               const QString& titulo = kConfirmacion)
{
    return messages().choose(t, si, no, titulo);
}

// The two questions asked before destructive work: first whether the user wants it ("¿Desea
// ...?"), then whether the user is sure ("¿Está seguro(a) ...?"), both with No as default. True
// only when both are answered Yes; at the first No it stops, showing "Proceso Cancelado." when
// avisarCancelado is set (screens whose refusal says nothing pass false).
//   if (!ui::confirmarDosVeces("¿Desea borrar la línea?", "¿Está seguro(a) de borrarla?")) return;
// segundaSi makes Yes the default of the second question: for work that loses nothing (a
// posting), where the first, deliberate Yes already chose it.
bool confirmarDosVeces(const QString& desea, const QString& seguro, bool avisarCancelado = true,
                       const QString& titulo = kConfirmacion, bool segundaSi = false);
inline const QString kProcesoCancelado = QStringLiteral("Proceso Cancelado.");

// Writes to standard error and answers every question with its default; used before the
// windowed implementation is installed and in command-line runs.
class ConsoleMessages : public Messages {
public:
    void information(const QString& text) override;
    void warning(const QString& text) override;
    void error(const QString& text) override;
    bool question(const QString& text, bool defaultYes, const QString& caption) override;
    Choice choose(const QString& text, const QString& yes, const QString& no,
                  const QString& caption) override;
};

// Test double: keeps every text and answers questions from a script (then with a fallback).
class RecordingMessages : public Messages {
public:
    struct Entry {
        Kind kind;
        QString text;
        QString caption;  // of a question
    };
    void information(const QString& text) override { log_.push_back({Kind::Information, text, {}}); }
    void warning(const QString& text) override { log_.push_back({Kind::Warning, text, {}}); }
    void error(const QString& text) override { log_.push_back({Kind::Error, text, {}}); }
    bool question(const QString& text, bool defaultYes, const QString& caption) override;
    // Logged as a question; answered from its own script, else with Yes (Enter's button).
    Choice choose(const QString& text, const QString& yes, const QString& no,
                  const QString& caption) override;

    void answer(bool yes) { answers_.push_back(yes); }
    void answerChoice(Choice c) { choices_.push_back(c); }
    void setFallback(bool yes) { fallback_ = yes; }
    const std::deque<Entry>& log() const { return log_; }
    QStringList texts() const;
    QString last() const { return log_.empty() ? QString() : log_.back().text; }
    bool contains(const QString& part) const;
    void clear() { log_.clear(); }

private:
    std::deque<Entry> log_;
    std::deque<bool> answers_;
    std::deque<Choice> choices_;
    bool fallback_ = false;
};

// Installs a recorder for the lifetime of the guard.
class ScopedRecorder {
public:
    ScopedRecorder();
    ~ScopedRecorder();
    RecordingMessages& operator*() { return *rec_; }
    RecordingMessages* operator->() { return rec_.get(); }

private:
    std::shared_ptr<RecordingMessages> rec_;
    std::shared_ptr<Messages> previous_;
};

}  // namespace ui
