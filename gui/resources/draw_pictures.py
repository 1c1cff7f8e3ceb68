#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Zorvin developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws Zorvin's pictures: the window background 1.jpg and the program icon.

    draw_pictures.py [OUTPUT_FOLDER]

Writes 1.jpg, zorvin.svg, zorvin.png (32 x 32) and zorvin-256.png into
OUTPUT_FOLDER (default: the folder of this script).  Everything is drawn
here from a fixed random seed, so running it again rewrites the files byte
for byte.  Needs Python 3 with Pillow and NumPy (Debian: python3-pil,
python3-numpy).

Only IEEE-exact arithmetic (+ - * / sqrt) is applied to whole pixel arrays;
the few trigonometric values are scalars, rounded before use, so that the
result does not depend on which vector code paths a CPU offers.
"""

import math
import os
import sys

import numpy as np
from PIL import Image, ImageDraw

SEED = 20240229

# Background size.
W, H = 765, 399


# --------------------------------------------------------------------------
# Small helpers
# --------------------------------------------------------------------------

def rsin(a):
    return round(math.sin(a), 12)


def rcos(a):
    return round(math.cos(a), 12)


def smoothstep(e0, e1, x):
    t = np.clip((x - e0) / (e1 - e0), 0.0, 1.0)
    return t * t * (3.0 - 2.0 * t)


def value_noise(rng, w, h, cell_w, cell_h):
    """Smooth noise in [0, 1]: a random grid enlarged bicubically."""
    gw = max(2, int(math.ceil(w / cell_w)) + 3)
    gh = max(2, int(math.ceil(h / cell_h)) + 3)
    grid = rng.random((gh, gw)).astype(np.float32)
    img = Image.fromarray(grid, mode="F")
    big = img.resize((int(gw * cell_w), int(gh * cell_h)), Image.BICUBIC)
    arr = np.asarray(big, dtype=np.float64)
    oy = int(cell_h)
    ox = int(cell_w)
    return np.clip(arr[oy:oy + h, ox:ox + w], 0.0, 1.0)


def fractal_noise(rng, w, h, base_cell, octaves, gain=0.5):
    total = np.zeros((h, w))
    amp = 1.0
    norm = 0.0
    cell = float(base_cell)
    for _ in range(octaves):
        total += amp * value_noise(rng, w, h, cell, cell)
        norm += amp
        amp *= gain
        cell = max(2.0, cell / 2.0)
    return total / norm


def blur(arr, sigma):
    """Separable Gaussian blur by shifted sums (edges mirrored)."""
    k = max(1, int(math.ceil(sigma * 3)))
    weights = [round(math.exp(-(i * i) / (2.0 * sigma * sigma)), 12) for i in range(-k, k + 1)]
    total = sum(weights)
    weights = [w / total for w in weights]
    out = arr
    for axis in (0, 1):
        pad = [(0, 0), (0, 0)]
        pad[axis] = (k, k)
        p = np.pad(out, pad, mode="reflect")
        n = out.shape[axis]
        acc = np.zeros_like(out)
        for i, w in enumerate(weights):
            if axis == 0:
                acc += w * p[i:i + n, :]
            else:
                acc += w * p[:, i:i + n]
        out = acc
    return out


def noise_1d(rng, n, cell):
    """Smooth 1-D noise in [0, 1] of length n (cosine-free: smoothstep)."""
    k = int(math.ceil(n / cell)) + 2
    knots = rng.random(k)
    x = np.arange(n) / cell
    i = np.floor(x).astype(int)
    t = x - i
    t = t * t * (3.0 - 2.0 * t)
    return knots[i] * (1.0 - t) + knots[i + 1] * t


def over(img, colour, alpha):
    """Paints colour (r, g, b in 0..1) with alpha (H x W) over img."""
    a = alpha[..., None]
    col = np.asarray(colour, dtype=np.float64)[None, None, :]
    return img * (1.0 - a) + col * a


def rgb(r, g, b):
    return (r / 255.0, g / 255.0, b / 255.0)


# --------------------------------------------------------------------------
# Background: rice paper, misty ink mountains, a plum branch
# --------------------------------------------------------------------------

def paper(rng):
    img = np.zeros((H, W, 3))
    base = np.asarray(rgb(239, 230, 211))
    img[:, :] = base
    # Broad mottling of the pulp.
    mott = fractal_noise(rng, W, H, 160, 4) - 0.5
    img += mott[..., None] * np.asarray([0.045, 0.045, 0.05])[None, None, :]
    # Slightly warmer, darker edges (aged paper), centre kept clear.
    yy, xx = np.mgrid[0:H, 0:W]
    dx = (xx - W / 2.0) / (W / 2.0)
    dy = (yy - H / 2.0) / (H / 2.0)
    r2 = dx * dx * 0.8 + dy * dy
    edge = smoothstep(0.55, 2.0, r2)
    img = over(img, rgb(196, 174, 138), edge * 0.22)
    # Fibres: thin short curved strands, some lighter, some darker.
    S = 2
    for tone, count, strength in ((255, 1100, 0.42), (0, 700, 0.09)):
        layer = Image.new("L", (W * S, H * S), 0)
        d = ImageDraw.Draw(layer)
        for _ in range(count):
            x = rng.random() * W * S
            y = rng.random() * H * S
            ang = rng.random() * math.pi
            length = (6 + rng.random() * 30) * S
            bend = (rng.random() - 0.5) * 0.9
            steps = 6
            pts = []
            a = ang
            for _s in range(steps + 1):
                pts.append((round(x, 3), round(y, 3)))
                x += rcos(a) * length / steps
                y += rsin(a) * length / steps
                a += bend / steps
            val = int(60 + rng.random() * 195)
            d.line(pts, fill=val, width=1)
        fib = np.asarray(layer.resize((W, H), Image.BOX), dtype=np.float64) / 255.0
        fib = blur(fib, 0.6)
        fib = np.clip(fib * 2.2, 0.0, 1.0)
        if tone == 255:
            img = over(img, rgb(252, 249, 240), fib * strength)
        else:
            img = over(img, rgb(170, 150, 118), fib * strength)
    # Fine grain.
    grain = rng.random((H, W)) - 0.5
    grain = blur(grain, 0.5)
    img += grain[..., None] * 0.05
    pulp = fractal_noise(rng, W, H, 6, 2) - 0.5
    img += pulp[..., None] * 0.03
    return img


def mountains(rng, img):
    xs = np.arange(W, dtype=np.float64)
    yy = np.arange(H, dtype=np.float64)[:, None]
    # Weight along x: strong at both sides, faint in the middle.
    cx = (xs - W * 0.5) / (W * 0.5)
    side = 0.30 + 0.70 * smoothstep(0.15, 0.85, np.abs(cx))
    tex = fractal_noise(rng, W, H, 40, 4)
    streak = value_noise(rng, W, H, 3.0, 26.0)   # vertical texture strokes
    layers = [
        # base height, amplitude, cell, ink colour, strength, falloff
        (262.0, 70.0, 140.0, rgb(118, 126, 132), 0.20, 70.0),
        (300.0, 60.0, 95.0, rgb(92, 98, 102), 0.26, 55.0),
        (345.0, 45.0, 70.0, rgb(66, 68, 70), 0.30, 40.0),
    ]
    for base, amp, cell, colour, strength, fall in layers:
        n1 = noise_1d(rng, W, cell)
        n2 = noise_1d(rng, W, cell / 3.0)
        n3 = noise_1d(rng, W, cell / 9.0)
        shape = 0.62 * n1 + 0.28 * n2 + 0.10 * n3
        # Peaks rise at the sides, dip in the middle.
        lift = 0.35 + 0.65 * smoothstep(0.05, 0.9, np.abs(cx + (rng.random() - 0.5) * 0.3))
        ridge = base - amp * shape * lift * 1.4 + 18.0 * (1.0 - lift)
        depth = yy - ridge[None, :]
        inside = smoothstep(-2.5, 2.5, depth)
        # Ink heaviest just under the ridge, fading downwards into mist.
        t = np.clip(depth, 0.0, None) / fall
        fade = 1.0 / (1.0 + t * t * 1.6)
        dens = inside * (0.35 + 0.65 * fade)
        dens *= 0.55 + 0.45 * tex
        dens *= 0.90 + 0.25 * (streak - 0.5) + 0.1
        dens *= side[None, :]
        # A ridge line drawn a touch darker.
        rl = 1.0 - np.clip(np.abs(depth - 1.5) / 3.0, 0.0, 1.0)
        dens += rl * 0.35 * side[None, :] * (0.5 + 0.5 * tex)
        dens = blur(dens, 1.2)
        img = over(img, colour, np.clip(dens, 0, 1) * strength)
        # Mist band drifting in front of this layer.
        mist_y = ridge[None, :] + fall * 0.9
        md = (yy - mist_y) / 22.0
        mist = 1.0 / (1.0 + md * md)
        mn = fractal_noise(rng, W, H, 90, 3)
        mist *= smoothstep(0.25, 0.75, mn)
        img = over(img, rgb(244, 239, 226), np.clip(mist * 0.55, 0, 1))
    # Mist along the bottom edge.
    bottom = smoothstep(H - 70.0, H, yy) * np.ones((1, W))
    img = over(img, rgb(240, 234, 219), bottom * 0.45)
    return img


class Layer:
    """A supersampled grey layer; strokes and dots are painted into it."""

    def __init__(self, scale):
        self.s = scale
        self.img = Image.new("L", (W * scale, H * scale), 0)
        self.draw = ImageDraw.Draw(self.img)

    def dot(self, x, y, r, val=255):
        s = self.s
        r = max(r, 0.3 / s)
        self.draw.ellipse([round((x - r) * s, 3), round((y - r) * s, 3),
                           round((x + r) * s, 3), round((y + r) * s, 3)], fill=int(val))

    def line(self, x0, y0, x1, y1, r, val=255):
        n = max(1, int(math.hypot(x1 - x0, y1 - y0) * 3))
        for i in range(n + 1):
            t = i / n
            self.dot(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, r, val)

    def array(self):
        return np.asarray(self.img.resize((W, H), Image.BOX), dtype=np.float64) / 255.0


def brush_stroke(rng, layer, pts):
    """A dry-brush stroke along pts [(x, y, half width)], painted by bristles.

    Each bristle carries its own load of ink that wanders along the stroke and
    now and then runs dry, leaving the pale streaks of a quick brush.
    """
    bristles = 9
    load = [0.55 + 0.45 * rng.random() for _ in range(bristles)]
    dry = [0 for _ in range(bristles)]
    for (x0, y0, w0), (x1, y1, w1) in zip(pts, pts[1:]):
        length = math.hypot(x1 - x0, y1 - y0)
        if length == 0:
            continue
        nx, ny = -(y1 - y0) / length, (x1 - x0) / length
        n = max(1, int(length * 2.5))
        for i in range(n):
            t = i / n
            x = x0 + (x1 - x0) * t
            y = y0 + (y1 - y0) * t
            w = w0 + (w1 - w0) * t
            for b in range(bristles):
                load[b] = min(1.0, max(0.25, load[b] + (rng.random() - 0.5) * 0.08))
                if dry[b] > 0:
                    dry[b] -= 1
                    continue
                if rng.random() < 0.006 * (1.0 + w):
                    dry[b] = int(3 + rng.random() * 18)
                o = (b - (bristles - 1) / 2) / ((bristles - 1) / 2)   # -1 .. 1
                # Edges of the stroke a little darker, as ink gathers there.
                edge = 0.85 + 0.25 * abs(o)
                layer.dot(x + nx * o * w * 0.85, y + ny * o * w * 0.85,
                          w / bristles * 1.9 + 0.25, 255 * min(1.0, load[b] * edge))


def plum(rng, img):
    wood = Layer(3)
    moss = Layer(3)
    petals = Layer(3)
    rims = Layer(3)
    stamen = Layer(3)
    buds = Layer(3)
    flowers = []

    def branch(x, y, ang, length, width, depth, turn):
        segs = max(2, int(length / 16))
        step = length / segs
        pts = [(x, y, width)]
        for i in range(segs):
            # Plum wood grows in straight pieces with sharp elbows.
            turn = -turn
            ang += turn * (0.18 + rng.random() * 0.32)
            s = step * (0.7 + rng.random() * 0.6)
            x += rcos(ang) * s
            y += rsin(ang) * s
            w = width * (1.0 - 0.72 * (i + 1) / segs) + 0.3
            pts.append((x, y, w))
        brush_stroke(rng, wood, pts)
        # Moss dots on the old wood.
        if depth == 0:
            for (px, py, pw) in pts[1:-1]:
                if rng.random() < 0.8:
                    a = rng.random() * math.tau
                    moss.dot(px + rcos(a) * pw, py + rsin(a) * pw, 0.9 + rng.random() * 1.1)
        for i, (px, py, pw) in enumerate(pts[1:], start=1):
            if depth < 2 and i < len(pts) - 1 and rng.random() < 0.3:
                # New shoots rise upwards more than they hang.
                side = -1 if rng.random() < 0.65 else 1
                branch(px, py, ang + side * (0.5 + rng.random() * 0.6),
                       length * (0.28 + rng.random() * 0.22), max(0.9, pw * 0.45), depth + 1,
                       1 if rng.random() < 0.5 else -1)
            if depth >= 1 and rng.random() < 0.5:
                side = 1 if rng.random() < 0.5 else -1
                flowers.append((px + side * (pw + 2.5), py + (rng.random() - 0.5) * 4))
        ex, ey, _ = pts[-1]
        if depth >= 1:
            if rng.random() < 0.55:
                buds.dot(ex + rcos(ang) * 2.2, ey + rsin(ang) * 2.2, 1.7 + rng.random() * 0.6)
            else:
                flowers.append((ex + rcos(ang) * 4, ey + rsin(ang) * 4))

    # The old wood is placed by hand: a bough enters at the top right and
    # reaches down to the left, one limb hangs down by the edge and one
    # rises.  The young shoots on them are left to chance.
    limbs = [
        [(792, 6, 9.0), (748, 38, 7.6), (722, 36, 6.6), (692, 68, 5.6), (652, 84, 4.6),
         (630, 110, 3.7), (592, 122, 2.9), (562, 148, 2.2), (530, 154, 1.6), (502, 176, 1.0)],
        [(724, 40, 4.0), (738, 80, 3.1), (728, 118, 2.4), (744, 158, 1.7), (737, 196, 1.0)],
        [(654, 86, 2.8), (634, 58, 2.1), (614, 46, 1.5), (600, 20, 0.9)],
    ]
    for limb in limbs:
        pts = []
        for (x0, y0, w0), (x1, y1, w1) in zip(limb, limb[1:]):
            for k in range(3):
                t = k / 3
                j = 0.0 if k == 0 else (rng.random() - 0.5) * 2.4
                pts.append((x0 + (x1 - x0) * t + j, y0 + (y1 - y0) * t + j, w0 + (w1 - w0) * t))
        pts.append(limb[-1])
        brush_stroke(rng, wood, pts)
        for (px, py, pw) in pts[2:-3]:
            if pw > 1.8 and rng.random() < 0.35:
                a = rng.random() * math.tau
                moss.dot(px + rcos(a) * pw, py + rsin(a) * pw, 0.8 + rng.random() * 1.0)
        # Shoots, and flowers sitting right on the older wood.
        for idx in range(2, len(pts) - 1):
            px, py, pw = pts[idx]
            if pw < 4.0 and rng.random() < 0.22:
                a = rng.random() * math.tau
                flowers.append((px + rcos(a) * (pw + 3.0), py + rsin(a) * (pw + 3.0)))
            if rng.random() < 0.33:
                qx, qy, _ = pts[idx + 1]
                along = math.atan2(qy - py, qx - px)
                side = -1 if rng.random() < 0.6 else 1
                branch(px, py, along + side * (0.55 + rng.random() * 0.5),
                       16.0 + rng.random() * 34.0, max(0.8, min(1.5, pw * 0.45)), 1,
                       1 if rng.random() < 0.5 else -1)
        ex, ey, _ = limb[-1]
        flowers.append((ex - 2.0, ey + 2.0))

    kept = []
    for fx, fy in flowers:
        if all(math.hypot(fx - kx, fy - ky) > 12.0 for kx, ky in kept) \
                and 2 < fx < W - 2 and 2 < fy < H * 0.6:
            kept.append((fx, fy))
    for fx, fy in kept:
        r = 4.6 + rng.random() * 2.2
        rot = rng.random() * math.tau
        # Most flowers face us; some are seen from the side (three petals).
        count = 5 if rng.random() < 0.7 else 3
        spread = math.tau / 5 if count == 5 else 0.9
        for k in range(count):
            a = rot + (k - (count - 1) / 2) * spread
            pr = r * (0.56 + rng.random() * 0.1)
            px = fx + rcos(a) * r * 0.6
            py = fy + rsin(a) * r * 0.6
            petals.dot(px, py, pr, 150 + rng.random() * 105)
            rims.dot(px, py, pr)
            rims.dot(px, py, pr - 0.7, 0)
        if count == 5:
            for k in range(5):
                a = rot + k * math.tau / 5 + math.tau / 10 + (rng.random() - 0.5) * 0.5
                sx = fx + rcos(a) * r * (0.35 + rng.random() * 0.2)
                sy = fy + rsin(a) * r * (0.35 + rng.random() * 0.2)
                stamen.line(fx, fy, sx, sy, 0.12, 140)
                stamen.dot(sx, sy, 0.4)
        else:
            # Calyx: two dark dots where the flower meets the twig.
            a = rot + math.pi
            stamen.dot(fx + rcos(a) * r * 0.45, fy + rsin(a) * r * 0.45, 1.0)
    # A few petals drifting down.
    for _ in range(3):
        px = 470 + rng.random() * 170
        py = 170 + rng.random() * 70
        petals.dot(px, py, 1.8 + rng.random() * 0.8, 150)

    tex = fractal_noise(rng, W, H, 5, 3)
    a_wood = blur(wood.array(), 0.35) * (0.80 + 0.35 * (tex - 0.5))
    img = over(img, rgb(40, 36, 34), np.clip(a_wood, 0, 1) * 0.72)
    img = over(img, rgb(30, 28, 26), blur(moss.array(), 0.4) * 0.55)
    a_pet = blur(petals.array(), 0.45)
    img = over(img, rgb(212, 120, 116), np.clip(a_pet, 0, 1) * 0.55)
    img = over(img, rgb(176, 72, 74), blur(rims.array(), 0.35) * 0.35)
    img = over(img, rgb(160, 58, 62), blur(buds.array(), 0.3) * 0.7)
    img = over(img, rgb(70, 46, 34), stamen.array() * 0.6)
    return img


def background(rng):
    img = paper(rng)
    img = mountains(rng, img)
    img = plum(rng, img)
    return np.clip(np.floor(img * 255.0 + 0.5), 0, 255).astype(np.uint8)


# --------------------------------------------------------------------------
# Icon: a taiji in a ring of the eight trigrams (earlier-heaven order)
# --------------------------------------------------------------------------

INK = "#1e1b18"
PAPER = "#f6eedb"
SEAL = "#a8322d"

# Trigrams listed bottom line first, 1 = solid; placed clockwise from the
# top: qian, xun, kan, gen, kun, zhen, li, dui.
TRIGRAMS = [(1, 1, 1), (0, 1, 1), (0, 1, 0), (0, 0, 1),
            (0, 0, 0), (1, 0, 0), (1, 0, 1), (1, 1, 0)]

# Geometry in a 256-unit square, centre (128, 128).
C = 128.0
R_DISC = 124.0      # paper disc
R_RING = 118.0      # seal-red ring (stroke centre)
RING_W = 8.0
R_TAIJI = 62.0
BAR_R0 = 78.0       # innermost bar (bottom line of a trigram)
BAR_STEP = 11.0
BAR_H = 7.0
BAR_LEN = 50.0
GAP = 9.0


def bars():
    """Yields (angle_deg, radius, x0, x1) of each bar, x relative to centre line."""
    for k, tri in enumerate(TRIGRAMS):
        ang = k * 45.0
        for j, solid in enumerate(tri):
            r = BAR_R0 + j * BAR_STEP
            if solid:
                yield ang, r, -BAR_LEN / 2, BAR_LEN / 2
            else:
                yield ang, r, -BAR_LEN / 2, -GAP / 2
                yield ang, r, GAP / 2, BAR_LEN / 2


def icon_svg():
    out = []
    out.append('<?xml version="1.0" encoding="UTF-8"?>')
    out.append('<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">')
    out.append('  <title>Zorvin</title>')
    out.append('  <!-- paper disc and red ring -->')
    out.append(f'  <circle cx="{C:g}" cy="{C:g}" r="{R_DISC:g}" fill="{PAPER}"/>')
    out.append(f'  <circle cx="{C:g}" cy="{C:g}" r="{R_RING:g}" fill="none" stroke="{SEAL}" stroke-width="{RING_W:g}"/>')
    out.append('  <!-- the eight trigrams, bottom line innermost -->')
    out.append(f'  <g fill="{INK}">')
    for ang, r, x0, x1 in bars():
        out.append(f'    <rect x="{C + x0:g}" y="{C - r - BAR_H / 2:g}" width="{x1 - x0:g}" '
                   f'height="{BAR_H:g}" transform="rotate({ang:g} {C:g} {C:g})"/>')
    out.append('  </g>')
    r = R_TAIJI
    h = r / 2
    out.append('  <!-- taiji -->')
    out.append(f'  <circle cx="{C:g}" cy="{C:g}" r="{r:g}" fill="#ffffff"/>')
    out.append(f'  <path fill="{INK}" d="M {C:g} {C - r:g} A {r:g} {r:g} 0 0 0 {C:g} {C + r:g} '
               f'A {h:g} {h:g} 0 0 0 {C:g} {C:g} A {h:g} {h:g} 0 0 1 {C:g} {C - r:g} Z"/>')
    out.append(f'  <circle cx="{C:g}" cy="{C - h:g}" r="{r / 6:g}" fill="{INK}"/>')
    out.append(f'  <circle cx="{C:g}" cy="{C + h:g}" r="{r / 6:g}" fill="#ffffff"/>')
    out.append(f'  <circle cx="{C:g}" cy="{C:g}" r="{r:g}" fill="none" stroke="{INK}" stroke-width="3"/>')
    out.append('</svg>')
    return "\n".join(out) + "\n"


def hex_rgb(s):
    return tuple(int(s[i:i + 2], 16) / 255.0 for i in (1, 3, 5))


def icon_raster(size, simple):
    """Renders the icon drawing by sampling it on a fine grid.

    With simple=True (small sizes) the trigram ring is left out and the taiji
    and ring grow to fill the space, which reads better at 32 pixels.
    """
    ss = 8
    n = size * ss
    coords = (np.arange(n) + 0.5) / n * 256.0
    X = coords[None, :] * np.ones((n, 1))
    Y = coords[:, None] * np.ones((1, n))
    dx = X - C
    dy = Y - C
    d = np.sqrt(dx * dx + dy * dy)
    col = np.zeros((n, n, 3))
    alpha = np.zeros((n, n))

    def paint(mask, colour):
        nonlocal col, alpha
        c = np.asarray(hex_rgb(colour))[None, None, :]
        col = np.where(mask[..., None], c, col)
        alpha = np.where(mask, 1.0, alpha)

    if simple:
        r_disc, r_ring, ring_w, r = 127.0, 112.0, 26.0, 84.0
        outline = 6.0
    else:
        r_disc, r_ring, ring_w, r = R_DISC, R_RING, RING_W, R_TAIJI
        outline = 3.0
    paint(d <= r_disc, PAPER)
    paint(np.abs(d - r_ring) <= ring_w / 2, SEAL)
    if not simple:
        for ang, rad, x0, x1 in bars():
            k = int(ang // 45)
            # Rotations by multiples of 45 degrees, exact cosine and sine.
            cs = [(1, 0), (0.7071067811865476, 0.7071067811865476), (0, 1),
                  (-0.7071067811865476, 0.7071067811865476), (-1, 0),
                  (-0.7071067811865476, -0.7071067811865476), (0, -1),
                  (0.7071067811865476, -0.7071067811865476)][k]
            c, s = cs
            # Inverse-rotate the sample point into the bar's frame.
            u = c * dx + s * dy
            v = -s * dx + c * dy
            m = (u >= x0) & (u <= x1) & (v >= -rad - BAR_H / 2) & (v <= -rad + BAR_H / 2)
            paint(m, INK)
    h = r / 2
    inside = d <= r
    paint(inside, "#ffffff")
    d_top = np.sqrt(dx * dx + (dy + h) * (dy + h))
    d_bot = np.sqrt(dx * dx + (dy - h) * (dy - h))
    # Dark half: the left half, minus the upper small disc, plus the lower one.
    dark = inside & (((dx < 0) & ~(d_top < h)) | (d_bot < h))
    paint(dark, INK)
    paint(d_top <= r / 6, INK)
    paint(d_bot <= r / 6, "#ffffff")
    paint(inside & (d >= r - outline), INK)
    # Box-filter the supersamples (premultiplied).
    pre = col * alpha[..., None]
    pre = pre.reshape(size, ss, size, ss, 3).sum(axis=(1, 3)) / (ss * ss)
    a = alpha.reshape(size, ss, size, ss).sum(axis=(1, 3)) / (ss * ss)
    safe = np.where(a > 0, a, 1.0)
    rgb_ = pre / safe[..., None]
    out = np.zeros((size, size, 4), dtype=np.uint8)
    out[..., :3] = np.clip(np.floor(rgb_ * 255 + 0.5), 0, 255).astype(np.uint8)
    out[..., 3] = np.clip(np.floor(a * 255 + 0.5), 0, 255).astype(np.uint8)
    out[..., :3][out[..., 3] == 0] = 0
    return Image.fromarray(out, mode="RGBA")


def mark_jfif_102(path):
    """Pillow writes a JFIF 1.01 header; the picture is declared as JFIF 1.02 (the
    same header layout), so set the minor version byte of the APP0 segment."""
    with open(path, "r+b") as f:
        head = f.read(13)
        assert head[0:4] == b"\xff\xd8\xff\xe0" and head[6:11] == b"JFIF\x00", "no JFIF APP0 segment"
        f.seek(12)
        f.write(b"\x02")


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    os.makedirs(out_dir, exist_ok=True)
    rng = np.random.default_rng(SEED)

    bg = Image.fromarray(background(rng), mode="RGB")
    jpg = os.path.join(out_dir, "1.jpg")
    bg.save(jpg, format="JPEG", quality=97, subsampling=0,
            optimize=False, progressive=False, dpi=(96, 96))
    mark_jfif_102(jpg)

    with open(os.path.join(out_dir, "zorvin.svg"), "w", encoding="utf-8", newline="\n") as f:
        f.write(icon_svg())
    icon_raster(32, simple=True).save(os.path.join(out_dir, "zorvin.png"), format="PNG", optimize=False)
    icon_raster(256, simple=False).save(os.path.join(out_dir, "zorvin-256.png"), format="PNG", optimize=False)


if __name__ == "__main__":
    main()
