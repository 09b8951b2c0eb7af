#include "core/check/DataPartProblems.h"

#include "core/input/ReaderWatch.h"
#include "core/input/TokenReader.h"

#include <string_view>
#include <unordered_set>

namespace varnik {
namespace {

// Membership as the check pass tests it (CodeIndex: byte for byte). Beyond 25 codes the pair
// is refused anyway; a set then keeps a file of thousands of codes from taking quadratic time.
class TDeclaredCodes {
public:
    TDeclaredCodes(TAnalysisState& state, int f) : state_(state) {
        const std::vector<std::string>& codes = state.CodeLists[f];
        if (codes.size() > static_cast<std::size_t>(MaxCodes)) {
            many_.insert(codes.begin(), codes.end());
            return;
        }
        state.CodeCount = static_cast<int>(codes.size());
        state.CodeTable.clear();
        for (const std::string& code : codes)
            state.CodeTable.push_back({code, {}});
        useTable_ = true;
    }
    bool Contains(const std::string& token) const {
        return useTable_ ? CodeIndex(state_, token) != 0 : many_.count(token) != 0;
    }

private:
    TAnalysisState& state_;
    bool useTable_ = false;
    std::unordered_set<std::string> many_;
};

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

class TDataPartCheck : public TReaderWatch {
public:
    TDataPartCheck(TAnalysisState& state, int f, const TDeclarationPlaces& places,
                   TProblemList& problems, int listed)
        : state_(state), f_(f), places_(places), problems_(problems), listed_(listed),
          declared_(state, f) {
        last_ = places.Codes.empty() ? places.EventType : places.Codes.back();
    }

    std::vector<TSessionShape> Run();

    void LabelRead(int f, TTextPlace start, bool closedOnItsLine) override;
    void CommaWordDropped(int f, TTextPlace place, std::string_view word) override;

private:
    void ReadSession();
    void ReadSegment();
    void ReadEvent();
    void ReportUndeclared(const std::string& token, TTextPlace place);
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
    TDeclaredCodes declared_;

    bool ended_ = false; // the end of the file was read as a token
    int session_ = 0;
    int segment_ = 0;
    int events_ = 0; // words read in the segment, the undeclared ones too
    bool emptySegment_ = false;
    TTextPlace last_; // the last word read, where a missing "/" is reported
    TTextPlace segmentStart_;
    bool labelInSession_ = false;
    TTextPlace labelStart_;
    std::string label_;
    std::vector<TSessionShape> sessions_;
};

std::vector<TSessionShape> TDataPartCheck::Run() {
    state_.ReaderWatch = this;
    state_.RecordTokenPlaces = true;
    ResetReader(state_, f_, true);
    do {
        ReadSession();
    } while (!ended_ && !state_.FileExhausted[f_]);
    state_.ReaderWatch = nullptr;
    state_.RecordTokenPlaces = false;
    return std::move(sessions_);
}

void TDataPartCheck::ReadSession() {
    ++session_;
    segment_ = 0;
    labelInSession_ = false;
    label_.clear();
    TSessionShape shape;
    int segments = 0;
    do {
        ReadSegment();
        // An empty segment is already reported; counting it again as a structure difference
        // would only repeat it.
        if (events_ > 0 && !(events_ == 1 && emptySegment_))
            ++segments;
        if (segment_ == 1 || !shape.Start.Known()) {
            shape.Start = labelInSession_ ? labelStart_ : segmentStart_;
            shape.Label = labelInSession_ ? label_ : std::string();
        }
    } while (!ended_ && !state_.SessionEnded[f_]);
    state_.SessionEnded[f_] = false;
    if (segments == 0 && ended_)
        return; // nothing of this session was written
    shape.Segments = segments;
    sessions_.push_back(std::move(shape));
}

void TDataPartCheck::ReadSegment() {
    ++segment_;
    events_ = 0;
    emptySegment_ = false;
    segmentStart_ = {};
    std::size_t tooLong = 0;
    bool tooLongKept = false;
    do {
        ReadEvent();
        if (events_ == MaxEvents + 1 && !ended_ && problems_.Wants(TProblemKind::SegmentTooLong)) {
            tooLong =
                problems_.Add(listed_, last_, TProblemKind::SegmentTooLong, {}, session_, segment_);
            tooLongKept = true;
        }
    } while (!ended_ && !state_.SessionEnded[f_] && !state_.SegmentEnded[f_]);
    state_.SegmentEnded[f_] = false;
    if (tooLongKept) {
        problems_.At(tooLong).Message =
            "segment of " + std::to_string(events_) + " events, more than " +
            std::to_string(MaxEvents) + ": this is its " + Ordinal(MaxEvents + 1) +
            " event; it starts at " + problems_.PlaceText(listed_, segmentStart_) + " " +
            Where(false);
    }
}

void TDataPartCheck::ReadEvent() {
    state_.TokenPlace[f_] = {};
    const std::string token = ReadToken(state_, f_);
    if (!state_.TokenPlace[f_].Known()) {
        ReportFileEnd(last_);
        return;
    }
    const TTextPlace place = places_.InFile(state_.TokenPlace[f_]);
    last_ = place;
    if (++events_ == 1)
        segmentStart_ = place;
    if (!declared_.Contains(token))
        ReportUndeclared(token, place);
}

void TDataPartCheck::ReportUndeclared(const std::string& token, TTextPlace place) {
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
    if (declared_.Contains({})) {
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
    if (word.size() < 2 || !problems_.Wants(TProblemKind::CommaWordWithText))
        return;
    problems_.Add(listed_, places_.InFile(place), TProblemKind::CommaWordWithText,
                  Quoted(word) + " is dropped whole as a ',' word: " + Quoted(word.substr(1)) +
                      " is not read as an event",
                  session_, segment_);
}

} // namespace

std::vector<TSessionShape> CheckDataPart(TAnalysisState& state, int f,
                                         const TDeclarationPlaces& places, TProblemList& problems,
                                         int listed) {
    TDataPartCheck check(state, f, places, problems, listed);
    return check.Run();
}

} // namespace varnik
