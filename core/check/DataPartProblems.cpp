#include "core/check/DataPartProblems.h"

#include "core/check/DataPartWalk.h"
#include "core/input/ReaderWatch.h"

#include <string_view>

namespace varnik {
namespace {

std::string Ordinal(int n) {
    const int lastTwo = n % 100;
    const char* suffix = "th";
    if (lastTwo < 11 || lastTwo > 13) {
        if (n % 10 == 1)
            suffix = "st";
        else if (n % 10 == 2)
            suffix = "nd";
        else if (n % 10 == 3)
            suffix = "rd";
    }
    return std::to_string(n) + suffix;
}

// The first word of a label, shortened: an unclosed label may run over the whole file.
std::string LabelOpening(std::string_view label) {
    std::string_view opening = label.substr(0, label.find(' '));
    if (opening.size() > 40)
        opening = opening.substr(0, 40);
    return std::string(opening);
}

// The problem check's walk: every problem of the data part, each with its place, read on to
// the end of the file; the reader's watch tells it of the labels and "," words passed over.
class TDataPartCheck final : public TDataPartConsumer, public TReaderWatch {
public:
    TDataPartCheck(TAnalysisState& state, int f, const TDeclarationPlaces& places,
                   TProblemList& problems, int listed)
        : state_(state), f_(f), places_(places), problems_(problems), listed_(listed),
          declared_(state.CodeLists[f]) {
        last_ = places.Codes.empty() ? places.EventType : places.Codes.back();
    }

    std::vector<TSessionShape> Run();

    void SessionStarts() override;
    void SegmentStarts() override;
    bool Event(const TDataEvent& event) override;
    void SegmentEnds() override;
    void SessionEnds() override;

    void LabelRead(int f, TTextPlace start, bool closedOnItsLine) override;
    void CommaWordDropped(int f, TTextPlace place, std::string_view word) override;
    void GroupDropped(int f) override;

private:
    void ReportUndeclared(std::string_view token, TTextPlace place);
    void ReportFileEnd(TTextPlace place);
    // "(session 3 <day 2>, segment 2, event 5)"
    std::string Where(bool withEvent = true) const;
    void Report(TProblemKind kind, TTextPlace place, const std::string& message) {
        if (problems_.Wants(kind))
            problems_.Add(listed_, place, kind, message + " " + Where(), session_, segment_);
    }

    TAnalysisState& state_;
    const int f_;
    const TDeclarationPlaces& places_;
    TProblemList& problems_;
    const int listed_;
    const TCodeLookup declared_; // the file's own codes, matched with the other file's or not

    bool ended_ = false; // the end of the file was read as a token
    int session_ = 0;
    int segment_ = 0;
    int events_ = 0; // words read in the segment, the undeclared ones too
    bool emptySegment_ = false;
    TTextPlace last_; // the last word read, where a missing "/" is reported
    TTextPlace segmentStart_;
    std::size_t tooLong_ = 0; // the segment's too-long problem, when kept
    bool tooLongKept_ = false;
    bool labelInSession_ = false;
    TTextPlace labelStart_;
    std::string label_;
    // The last token was the word after a label, and nothing was dropped after it: a ";"
    // word next is not its segment's end.
    bool afterLabel_ = false;
    bool labelRead_ = false; // a label was read within the current token
    TTextPlace labelWord_;   // where its first word stands in the data part
    TSessionShape shape_;
    int segments_ = 0;
    std::vector<TSessionShape> sessions_;
};

std::vector<TSessionShape> TDataPartCheck::Run() {
    state_.ReaderWatch = this;
    state_.RecordTokenPlaces = true;
    WalkDataPart(state_, f_, declared_, *this);
    state_.ReaderWatch = nullptr;
    state_.RecordTokenPlaces = false;
    return std::move(sessions_);
}

void TDataPartCheck::SessionStarts() {
    ++session_;
    segment_ = 0;
    labelInSession_ = false;
    label_.clear();
    shape_ = {};
    segments_ = 0;
}

void TDataPartCheck::SegmentStarts() {
    ++segment_;
    events_ = 0;
    emptySegment_ = false;
    segmentStart_ = {};
    tooLongKept_ = false;
}

bool TDataPartCheck::Event(const TDataEvent& event) {
    const bool afterLabel = afterLabel_;
    afterLabel_ = labelRead_;
    labelRead_ = false;
    if (event.PastEnd) {
        ReportFileEnd(last_);
        return false;
    }
    const TTextPlace place = places_.InFile(state_.TokenPlace[f_]);
    last_ = place;
    events_ = event.Number;
    if (events_ == 1)
        segmentStart_ = place;
    if (event.Code == 0) {
        if (afterLabel && event.Token.empty() && state_.SegmentEnded[f_])
            Report(TProblemKind::EmptyEvent, place,
                   "';' after the word that follows a label is read as an event without a code, "
                   "not as the end of the segment: a word right after a label is not ended by a "
                   "';' word");
        else
            ReportUndeclared(event.Token, place);
    }
    if (event.FirstBeyondLimit() && !ended_ && problems_.Wants(TProblemKind::SegmentTooLong)) {
        tooLong_ =
            problems_.Add(listed_, last_, TProblemKind::SegmentTooLong, {}, session_, segment_);
        tooLongKept_ = true;
    }
    return !ended_;
}

void TDataPartCheck::SegmentEnds() {
    if (tooLongKept_) {
        problems_.At(tooLong_).Message =
            "segment of " + std::to_string(events_) + " events, more than " +
            std::to_string(MaxEvents) + ": this is its " + Ordinal(MaxEvents + 1) +
            " event; it starts at " + problems_.PlaceText(listed_, segmentStart_) + " " +
            Where(false);
    }
    // An empty segment is already reported; counting it again as a structure difference
    // would only repeat it.
    if (events_ > 0 && !(events_ == 1 && emptySegment_))
        ++segments_;
    if (segment_ == 1 || !shape_.Start.Known()) {
        shape_.Start = labelInSession_ ? labelStart_ : segmentStart_;
        shape_.Label = labelInSession_ ? label_ : std::string();
    }
}

void TDataPartCheck::SessionEnds() {
    if (segments_ == 0 && ended_)
        return; // nothing of this session was written
    shape_.Segments = segments_;
    sessions_.push_back(std::move(shape_));
}

void TDataPartCheck::ReportUndeclared(std::string_view token, TTextPlace place) {
    const bool segmentEnds = state_.SegmentEnded[f_];
    const bool sessionEnds = state_.SessionEnded[f_];
    if (!token.empty()) {
        Report(TProblemKind::UndefinedCode, place, Quoted(token) + " is not a declared code");
    } else if (!segmentEnds && !sessionEnds && state_.FileExhausted[f_]) {
        ReportFileEnd(place); // a label last in the file
    } else if (events_ == 1 && (segmentEnds || sessionEnds)) {
        emptySegment_ = true;
        Report(TProblemKind::EmptySegment, place,
               std::string("empty segment: this '") + (segmentEnds ? ';' : '/') +
                   "' ends a segment that has no event");
    } else if (segmentEnds) {
        Report(TProblemKind::EmptyEvent, place,
               "';' after a group or ',' word is read as an event without a code, not as the "
               "end of the segment");
    } else {
        Report(TProblemKind::EmptyEvent, place, "an empty word is read as an event");
    }
}

// The run reads past the end of the file as empty tokens. Where no empty code is declared the
// first of them is an undefined code; where one is, they are events that never end the
// segment, and the segment runs over the limit.
void TDataPartCheck::ReportFileEnd(TTextPlace place) {
    ended_ = true;
    const bool noData = session_ == 1 && segment_ == 1 && events_ == 0;
    std::string message =
        noData ? std::string("the data part is empty: no session follows the declaration")
               : "the file ends without a '/' closing session " + std::to_string(session_);
    TProblemKind kind = TProblemKind::MissingSessionEnd;
    if (declared_.Find({}) != 0) {
        kind = TProblemKind::SegmentTooLong;
        message += "; with an empty code declared, the end of the file reads as empty events "
                   "and the segment exceeds " +
                   std::to_string(MaxEvents) + " events";
    }
    if (!problems_.Wants(kind))
        return;
    if (noData)
        problems_.Add(listed_, place, kind, message);
    else
        problems_.Add(listed_, place, kind, message + " " + Where(false), session_, segment_);
}

std::string TDataPartCheck::Where(bool withEvent) const {
    std::string where = "(session " + std::to_string(session_);
    if (labelInSession_) {
        where += ' ';
        where += Printable(label_);
    }
    where += ", segment " + std::to_string(segment_);
    if (withEvent)
        where += ", event " + std::to_string(events_);
    where += ')';
    return where;
}

void TDataPartCheck::LabelRead(int, TTextPlace start, bool closedOnItsLine) {
    labelRead_ = true;
    labelWord_ = start;
    const TTextPlace place = places_.InFile(start);
    const std::string& label = state_.SessionLabel[f_];
    if (!labelInSession_ || events_ == 0) {
        labelStart_ = place;
        labelInSession_ = true;
    }
    label_ = label;
    if (closedOnItsLine || !problems_.Wants(TProblemKind::UnclosedLabel))
        return;
    const bool closed = !label.empty() && label.back() == '>';
    const std::string opening = Quoted(LabelOpening(label));
    problems_.Add(listed_, place, TProblemKind::UnclosedLabel,
                  closed ? "label " + opening +
                               " is not closed on its line: the words up to the next '>' "
                               "are part of it"
                         : "label " + opening + " is never closed: it runs to the end of the file",
                  session_, segment_);
}

void TDataPartCheck::CommaWordDropped(int, TTextPlace place, std::string_view word) {
    // One after the word that follows a label; one between the label and that word is
    // dropped while the token's place is still the label's.
    const TTextPlace token = state_.TokenPlace[f_];
    if (token.Line != labelWord_.Line || token.Offset != labelWord_.Offset)
        labelRead_ = false;
    if (word.size() < 2 || !problems_.Wants(TProblemKind::CommaWordWithText))
        return;
    problems_.Add(listed_, places_.InFile(place), TProblemKind::CommaWordWithText,
                  Quoted(word) + " is dropped whole as a ',' word: " + Quoted(word.substr(1)) +
                      " is not read as an event",
                  session_, segment_);
}

void TDataPartCheck::GroupDropped(int) {
    labelRead_ = false;
}

} // namespace

std::vector<TSessionShape> CheckDataPart(TAnalysisState& state, int f,
                                         const TDeclarationPlaces& places, TProblemList& problems,
                                         int listed) {
    TDataPartCheck check(state, f, places, problems, listed);
    return check.Run();
}

} // namespace varnik
