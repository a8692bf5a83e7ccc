"""The ratio of two medians with its 95 % confidence interval, by bootstrap: the runs are drawn again
with replacement many times, and the interval holds the middle 95 % of the ratios so found. Paired
runs (round i of one side against round i of the other, as the start-up probe alternates them) are
drawn together, so that a slow spell of the machine falls on both sides of a ratio alike. The draws
follow a fixed seed: the same runs give the same interval.
Usage: interval.py [--paired] NUMERATOR_FILE DENOMINATOR_FILE
  each file holds one figure a line; prints "RATIO LOW HIGH" with three decimals"""
import random
import statistics
import sys

DRAWS = 4000


def read(path):
    with open(path, encoding="utf-8") as lines:
        return [float(line) for line in lines if line.strip()]


def interval(top, bottom, paired):
    if not top or not bottom:
        sys.exit("interval.py: a side has no figures")
    if paired and len(top) != len(bottom):
        sys.exit(f"interval.py: paired sides of {len(top)} and {len(bottom)} figures")
    draw = random.Random(1)
    ratios = []
    for _ in range(DRAWS):
        if paired:
            rounds = [draw.randrange(len(top)) for _ in top]
            top_draw, bottom_draw = [top[i] for i in rounds], [bottom[i] for i in rounds]
        else:
            top_draw = [draw.choice(top) for _ in top]
            bottom_draw = [draw.choice(bottom) for _ in bottom]
        ratios.append(statistics.median(top_draw) / statistics.median(bottom_draw))
    ratios.sort()
    low, high = ratios[int(0.025 * DRAWS)], ratios[int(0.975 * DRAWS) - 1]
    return statistics.median(top) / statistics.median(bottom), low, high


if __name__ == "__main__":
    args = sys.argv[1:]
    paired = args[:1] == ["--paired"]
    args = args[1:] if paired else args
    if len(args) != 2:
        sys.exit(__doc__)
    print("%.3f %.3f %.3f" % interval(read(args[0]), read(args[1]), paired))
