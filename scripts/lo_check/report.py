"""The check's figures: printed for a reader, written as JSON, and compared
with the baseline kept in the repository, so that a change that makes the
reader or the writer agree less with LibreOffice fails the check."""
import json

ATTRIBUTES = ("bold", "italic", "underline", "strike", "colour", "face", "size",
              "alignment", "left indent", "right indent", "first-line indent")
PARAGRAPH_ATTRIBUTES = ("alignment", "left indent", "right indent", "first-line indent")

# The figures a change may not make worse, and which way is better. The rest
# (how many files LibreOffice opened, characters compared) describe the run.
HIGHER_IS_BETTER = ("words exact", "words without list labels", "words allowed",
                    "words allowed without list labels", "word recall",
                    "our rtf same words")
LOWER_IS_BETTER = ("files with private-use characters",) + tuple(
    "lost " + k for k in ATTRIBUTES)


def print_lost(lost, lost_files):
    for k in ATTRIBUTES:
        unit = "paragraphs" if k in PARAGRAPH_ATTRIBUTES else "characters"
        extra = (" in " + " ".join(sorted(lost_files[k])[:12])) if lost[k] else ""
        print("  %-18s %6d %s%s" % (k, lost[k], unit, extra))


def write_json(figures, path):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(figures, f, indent=2, sort_keys=True)
        f.write("\n")


def worse_than(figures, baseline):
    """The figures that got worse than the baseline's, as lines to print."""
    out = []
    for k in HIGHER_IS_BETTER + LOWER_IS_BETTER:
        if k not in baseline or k not in figures:
            continue
        now, then = figures[k], baseline[k]
        worse = now < then - 1e-9 if k in HIGHER_IS_BETTER else now > then
        if worse:
            out.append("%s: %s, baseline %s" % (k, now, then))
    if figures.get("files") != baseline.get("files"):
        out.append("files: %s, baseline %s (another corpus?)" % (figures.get("files"),
                                                                 baseline.get("files")))
    return out
